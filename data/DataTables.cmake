# Generated tables (kelvor_datagen tables): <file> <resource name>.
list(APPEND KELVOR_DATA_FILES
  SiteList.csv SiteList
  AREACODE.csv AREACODE
  CITYNAME.csv CITYNAME
  CITYPOINT.csv CITYPOINT
  AREASHAPE.csv AREASHAPE
  OrgSpotList.csv OrgSpotList
  SojihyoData.bin SojihyoData
  EEWData.csv EEWData
  TSUNAMICOAST.csv TSUNAMICOAST
  TSUNAMINAME.csv TSUNAMINAME
)
