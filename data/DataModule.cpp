// The built-in data of the program lives in this library's resources.
// Linking the library is enough to make ":/kelvor/<name>" available.
namespace kelvor_data {
int Anchor = 0;
}
