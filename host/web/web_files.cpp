// File calls that the browser build's C library declares but does not carry out. The page's
// files have no extended attributes and no way to reserve room; these answer as a Linux file
// system without either feature does, which the safe save already takes in its stride.
#include <fcntl.h>
#include <sys/xattr.h>

#include <cerrno>

namespace {

int unsupported() {
    errno = ENOTSUP;
    return -1;
}

} // namespace

extern "C" {

int fallocate(int, int, off_t, off_t) {
    return unsupported();
}
ssize_t llistxattr(const char*, char*, size_t) {
    return unsupported();
}
ssize_t flistxattr(int, char*, size_t) {
    return unsupported();
}
ssize_t lgetxattr(const char*, const char*, void*, size_t) {
    return unsupported();
}
ssize_t fgetxattr(int, const char*, void*, size_t) {
    return unsupported();
}
int fsetxattr(int, const char*, const void*, size_t, int) {
    return unsupported();
}
int fremovexattr(int, const char*) {
    return unsupported();
}

} // extern "C"
