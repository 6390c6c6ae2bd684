// The shared 16-bit helpers.
#include <muralo/helpers.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

#include <muralo/pc.h>

namespace muralo {

int8_t sgn(int16_t v) {
    return static_cast<int8_t>(v > 0 ? 1 : (v < 0 ? -1 : 0));
}

int16_t abs(int16_t v) {
    // Negating -32768 in 16 bits gives -32768 again.
    return v < 0 ? static_cast<int16_t>(static_cast<uint16_t>(-static_cast<int32_t>(v))) : v;
}

int16_t atoi(const char* s) {
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r' || *s == '\v' || *s == '\f')
        ++s;
    bool negative = false;
    // The sign is consumed before the digit loop, so a lone "-" or "+" leaves value at 0 and
    // returns 0.
    if (*s == '+' || *s == '-') negative = (*s++ == '-');
    // Accumulate in 32 bits (the library's long) and keep the low 16 bits.
    uint32_t value = 0;
    while (*s >= '0' && *s <= '9')
        value = value * 10u + static_cast<uint32_t>(*s++ - '0');
    if (negative) value = 0u - value;
    // Unsigned wrap-around keeps the low 16 bits exact however long the number is: "40000" is
    // 0x9C40 and comes back as -25536, "65537" as 1.
    return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFFu));
}

std::FILE* open_regular_file(const char* name) {
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    // The type is tested on the open descriptor, not the name, so the file checked is the file
    // read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    // On success the stream owns fd and fclose releases it; on failure fd must still be closed
    // here.
    std::FILE* f = fdopen(fd, "rb");
    if (f == nullptr) close(fd);
    return f;
}

uint8_t interrupt_al(uint8_t intno, uint8_t ah, uint8_t al) {
    pc::regs r;
    r.ax = pc::word(ah, al);
    pc::int86(intno, r);
    return pc::lo(r.ax);
}

bool read_rest(std::FILE* f, std::size_t limit, std::vector<uint8_t>& bytes) {
    bytes.clear();
    uint8_t block[4096];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, f)) > 0) {
        // bytes.size() never exceeds limit, so this subtraction cannot wrap as a sum might. On
        // refusal, bytes keeps the blocks already read.
        if (got > limit - bytes.size()) return false;
        bytes.insert(bytes.end(), block, block + got);
    }
    // fread returns 0 at the end and on an error alike; ferror tells them apart.
    return std::ferror(f) == 0;
}

bool next_line(std::string_view text, std::size_t& at, std::string_view& line) {
    if (at >= text.size()) return false;
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // After a last line without LF, at becomes text.size() + 1, which the >= test above accepts as
    // the end. "a\n" yields one line, with no empty one after it.
    at = end + 1;
    return true;
}

bool has_extension(const char* name, const char* extension) {
    const std::size_t n = std::strlen(name);
    const std::size_t e = std::strlen(extension);
    // The length test comes first, as n - e - 1 would wrap for a shorter name. ".png" alone
    // passes: 4 - 3 - 1 = 0.
    if (n < e + 1 || name[n - e - 1] != '.') return false;
    for (std::size_t i = 0; i < e; ++i)
        if (std::tolower(static_cast<unsigned char>(name[n - e + i])) !=
            std::tolower(static_cast<unsigned char>(extension[i])))
            return false;
    return true;
}

uint16_t peek(uint16_t segment, uint16_t offset) {
    return pc::peek(segment, offset);
}

} // namespace muralo
