// The heap's half of the fault injector (see fault_shim.cpp): every malloc
// fails once the fault shim says the heap is gone. Loaded only into builds
// whose allocator is glibc's own.
#include <cerrno>
#include <cstddef>

extern "C" {

extern bool vantrel_heap_gone;
void* __libc_malloc(size_t size);

// glibc's allocator underneath, so that no lookup (which may allocate) is needed.
void* malloc(size_t size) {
  if (vantrel_heap_gone) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}

}  // extern "C"
