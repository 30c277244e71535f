#pragma once

#include "SharedRecords.h"
#include "TMonitorHost.h"
#include "TMonitorScene.h"
#include "TMonitorSnapshot.h"

#include <QImage>
#include <QRect>
#include <QRectF>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QPainter;

// The built-in images the monitor draws with.
struct TMonitorIcons {
  QImage Epicenter;                // "Epicenter_18", 36 x 36
  QImage Location0;                // "Location_Red_18": a pin standing on the point
  QImage Location1;                // "Home_Red_18": centred on the point
  std::array<QImage, 12> Shindo;  // "Shindo_0_64" .. "Shindo_7_64", 64 x 64, as ShindoToIconIndex counts
  static TMonitorIcons Load();
};

// The 21 site-mark images, by colour index.
using TSpotBitmaps = std::array<QImage, 21>;

// The intensity list panel as one document leaves it.
struct TShindoPanelState {
  bool Visible = false;
  int Height = 0;
  std::array<TShindoPanelRow, 4> Rows;
};

// The layers of the monitor picture. Each routine is a function of its target,
// the data it draws and the settings it reads, so that one layer can be painted
// alone into a small image. All of them run on the user-interface thread, catch
// their own errors (logged under the monitor's place names). The monitor asks
// whether the program is closing before each tick; a routine, running on the
// same thread as the close, always finishes the picture it began.
class TMonitorRenderer {
 public:
  static constexpr int PictureWidth = 960;
  static constexpr int PictureHeight = 970;
  static constexpr int FrameWidth = 300;
  static constexpr int FrameHeight = 290;
  static constexpr int IconSize = 36;
  static constexpr int AreaIconSize = 24;

  // Entry i (0..99) of the intensity colour scale, AARRGGBB.
  static uint32_t ScaleColor(int index);
  // Colour of site-mark image i (0..20): scale colour 5 i, and 99 for the last.
  static uint32_t SpotColor(int index);
  // Colour index of a feed intensity code: Round(1.2 code - 4.2), at least 0.
  static int SpotColorIndex(int scale);

  static void InitSpotBitmaps(TSpotBitmaps& spots, int size);
  // The marks of `size` picture pixels as they look on a target that scales the
  // picture by (scaleX, scaleY).
  static void InitSpotBitmaps(TSpotBitmaps& spots, int size, double scaleX, double scaleY);
  // The 256 x 80 intensity scale panel: title, logo, colour bar, ticks and labels.
  static void DrawScalePanel(QImage& target);
  static void ClearBitmap(QImage& target, const QImage& baseMap);
  static void DrawUserLocation(QImage& target, TPoint point, int markerType, const TMonitorIcons& icons);
  // Site marks and area icons; rewrites the areas' Shindo and Cities. Returns
  // what the intensity panel shows now, or nothing when it is to stay as it is.
  static std::optional<TShindoPanelState> DrawRealShindo(QImage& target, const TKyoshinRec& document,
                                                         size_t siteCount,
                                                         std::vector<std::unique_ptr<TAreaCodeRec>>& areas,
                                                         const TSpotBitmaps& spots, const TMonitorIcons& icons,
                                                         const TRenderSettings& settings);
  // What DrawRealShindo draws, into `scene` (its marks and area icons), without drawing.
  static std::optional<TShindoPanelState> SummariseRealShindo(const TKyoshinRec& document, size_t siteCount,
                                                              std::vector<std::unique_ptr<TAreaCodeRec>>& areas,
                                                              const TRenderSettings& settings, TMonitorScene& scene);
  // Everything of `scene` over the base map (and its tsunami coasts, which the
  // caller draws with the base map: they change far less often), through `p` onto
  // the target of `mapping`, in the order of the layers: the fill of the areas under JMA's warning, site marks, those areas' outlines, area icons, the user's
  // marker, epicentres, wave fronts. `spots` are the site marks made for the
  // mapping's scale, `spotSize` their size in picture pixels; `picture` is the
  // size of the whole picture.
  static void DrawScene(QPainter& p, const TPictureMapping& mapping, QSize picture, const TMonitorScene& scene,
                        const TSpotBitmaps& spots, int spotSize, const TMonitorIcons& icons);
  // The fronts of the reports whose ids are in `computed` (worked out here, not
  // received) are drawn dashed.
  static void DrawREEWInfo(QImage& target, const std::vector<std::unique_ptr<TEEWRec>>& reports,
                           const TMonitorIcons& icons, const TRenderSettings& settings,
                           const std::set<QString>* computed = nullptr);
  static void DrawPSWave(QImage& target, const TEEWRec& report, const TRenderSettings& settings,
                         bool computed = false);
  // A disc of Round(width) x Round(height) graded from opacity `start` at its
  // edge to `end` at its centre, then cut so that only the outer ring remains.
  static QImage GetGradientBitmap(uint32_t color, int start, int end, double height, double width);

  // The view index of an epicentre (4 outside the monitor's bounds) and the
  // 570 x 690 window of the picture shown for it.
  static int ViewIndexOf(TPointF epicenter);
  // The centre of the geographic region a map window is made for.
  static TPointF RegionCenter(int viewIndex);
  static QRect MapWindow(int viewIndex);
  static QRect DefaultWindow() { return MapWindow(4); }

  // The inset of the south-western islands, cut off along the diagonal: the
  // frame-sized part of the picture at FrameOrigin; `from` says where in the
  // picture `picture` begins (a picture of just that part begins there).
  static constexpr QPoint FrameOrigin{40, 680};
  static void MakeFrame(const QImage& picture, QImage& frame, QPoint from = QPoint(0, 0));
  // Where the inset's diagonal edge lies on row r (113..289) of the inset.
  static int FrameEdgeX(int row);

  // The view window of the picture over the whole of `target`, and the inset,
  // when given, at the left edge below the information panel at its width.
  static void PaintView(QImage& target, const QImage& picture, const QRect& viewRect, const QImage* inset,
                        const QRectF& infoPanel);
};
