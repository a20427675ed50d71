#include "pdf/random_bytes.h"

#include <sys/random.h>

#include <random>

#include "pdf/crypto.h"

namespace pdf {

std::string RandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    if (crypto::FillRandom(bytes)) return bytes;
    // libcrypto could not seed itself: the kernel's pool directly.
    std::size_t filled = 0;
    while (filled < count) {
        const ssize_t got = getrandom(bytes.data() + filled, count - filled, 0);
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled < count) {
        // getrandom only fails on ancient kernels; std::random_device still reads the kernel pool.
        std::random_device device;
        for (; filled < count; ++filled) bytes[filled] = static_cast<char>(device() & 0xff);
    }
    return bytes;
}

}  // namespace pdf
