// Version of the main program's core library.
namespace velmo {
const char* core_version() { return "0.1.0"; }
}  // namespace velmo
