// For the targets that drive only the picture decoder: an impossible
// allocation (FreeImage's loaders compute sizes from the header, a negative
// one included) returns Null as the C library's malloc does, instead of
// stopping the run. The loaders check for Null and refuse the picture, as
// they do in the program; what does get allocated still counts against the
// target's memory limit.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1";
}
