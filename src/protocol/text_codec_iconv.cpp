// The wire code page through iconv (part of the C library on glibc).
#include "text_codec_backend.h"

#include <iconv.h>

#include <cerrno>

namespace korvane::detail {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Converts as much as possible; returns the errno that stopped it (0 when all was converted).
// `in` and `inLeft` move past what was consumed.
int Run(iconv_t cd, const char*& in, std::size_t& inLeft, std::string& out)
{
    char buffer[256];
    while (inLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        char* src = const_cast<char*>(in);
        const std::size_t rc = iconv(cd, &src, &inLeft, &dst, &dstLeft);
        const int err = rc == static_cast<std::size_t>(-1) ? errno : 0;
        out.append(buffer, sizeof buffer - dstLeft);
        in = src;
        if (err == E2BIG)
            continue;
        if (err != 0)
            return err;
    }
    return 0;
}

void Reset(iconv_t cd)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
}

} // namespace

struct WireConverter::State {
    iconv_t toUtf8 = kNoConverter;
    iconv_t toWire = kNoConverter;
};

WireConverter::WireConverter(const std::string& codePage) : state_(std::make_unique<State>())
{
    state_->toUtf8 = iconv_open("UTF-8", codePage.c_str());
    state_->toWire = iconv_open(codePage.c_str(), "UTF-8");
}

WireConverter::~WireConverter()
{
    if (state_->toUtf8 != kNoConverter)
        iconv_close(state_->toUtf8);
    if (state_->toWire != kNoConverter)
        iconv_close(state_->toWire);
}

bool WireConverter::ok() const
{
    return state_->toUtf8 != kNoConverter && state_->toWire != kNoConverter;
}

void WireConverter::Decode(std::span<const std::uint8_t> bytes, std::string& utf8)
{
    const char* in = reinterpret_cast<const char*>(bytes.data());
    std::size_t left = bytes.size();
    while (left > 0) {
        if (Run(state_->toUtf8, in, left, utf8) == 0)
            break;
        // EILSEQ: a byte the code page does not define; EINVAL: a lead byte at the end.
        utf8.append(kReplacementUtf8);
        ++in;
        --left;
        Reset(state_->toUtf8);
    }
}

bool WireConverter::EncodeOne(char32_t /*codePoint*/, std::string_view utf8, std::string& out)
{
    const char* in = utf8.data();
    std::size_t left = utf8.size();
    std::string bytes;
    const int err = Run(state_->toWire, in, left, bytes);
    Reset(state_->toWire);
    if (err != 0)
        return false;
    out += bytes;
    return true;
}

} // namespace korvane::detail
