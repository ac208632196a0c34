#include "text_codec.h"

#include <iconv.h>

#include <cerrno>

namespace korvane {

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD"; // U+FFFD

// One conversion descriptor for the length of one call.
class Converter {
public:
    Converter(const std::string& to, const std::string& from)
    {
        cd_ = iconv_open(to.c_str(), from.c_str());
    }
    ~Converter()
    {
        if (ok())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as possible; returns the errno that stopped it (0 when all done).
    // `in` and `inLeft` move past what was consumed.
    int Run(const char*& in, std::size_t& inLeft, std::string& out)
    {
        char buffer[256];
        while (inLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            char* src = const_cast<char*>(in);
            const std::size_t rc = iconv(cd_, &src, &inLeft, &dst, &dstLeft);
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

    void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t cd_;
};

// The length of the UTF-8 sequence that starts at s[0], or 1 for a malformed one (so that it
// is replaced byte by byte).
std::size_t Utf8SequenceLength(const unsigned char* s, std::size_t left)
{
    const unsigned char lead = s[0];
    std::size_t len = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        len = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        len = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        len = 4;
    if (len > left)
        return 1;
    for (std::size_t i = 1; i < len; ++i)
        if ((s[i] & 0xC0) != 0x80)
            return 1;
    return len;
}

std::string ToWire(const std::string& codePage, std::string_view utf8)
{
    std::string out;
    Converter conv(codePage, "UTF-8");
    if (!conv.ok()) {
        for (unsigned char c : utf8)
            out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        return out;
    }
    const char* in = utf8.data();
    std::size_t left = utf8.size();
    while (left > 0) {
        const int err = conv.Run(in, left, out);
        if (err == 0)
            break;
        // EINVAL: a sequence cut at the end; EILSEQ: a character the code page lacks, or
        // malformed UTF-8. One '?' stands for it and the rest goes on.
        out.push_back('?');
        if (err == EINVAL)
            break;
        const std::size_t skip =
            Utf8SequenceLength(reinterpret_cast<const unsigned char*>(in), left);
        in += skip;
        left -= skip;
        conv.Reset();
    }
    return out;
}

} // namespace

CodePage::CodePage(std::string name)
{
    if (!name.empty() && Converter("UTF-8", name).ok() && Converter(name, "UTF-8").ok())
        name_ = std::move(name);
}

std::string WireToUtf8(std::span<const std::uint8_t> bytes, const CodePage& codePage)
{
    std::string out;
    Converter conv("UTF-8", codePage.name());
    if (!conv.ok()) {
        for (std::uint8_t b : bytes) {
            if (b < 0x80)
                out.push_back(static_cast<char>(b));
            else
                out.append(kReplacementUtf8);
        }
        return out;
    }
    const char* in = reinterpret_cast<const char*>(bytes.data());
    std::size_t left = bytes.size();
    while (left > 0) {
        if (conv.Run(in, left, out) == 0)
            break;
        // A byte the code page does not define, or a lead byte without its trail byte.
        out.append(kReplacementUtf8);
        ++in;
        --left;
        conv.Reset();
    }
    return out;
}

std::vector<std::uint8_t> Utf8ToWire(std::string_view utf8, const CodePage& codePage)
{
    const std::string wire = ToWire(codePage.name(), utf8);
    return {wire.begin(), wire.end()};
}

void AppendAnsiText(std::vector<std::uint8_t>& request, std::string_view utf8, const CodePage& codePage)
{
    std::string wire = ToWire(codePage.name(), utf8);
    if (wire.size() > 255) {
        // The length is one byte. Keep the whole characters that fit, never half of a
        // double-byte one: the code pages are stateless, so converting character by character
        // gives the same bytes.
        wire.clear();
        const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
        std::size_t left = utf8.size();
        while (left > 0) {
            const std::size_t len = Utf8SequenceLength(s, left);
            const std::string piece =
                ToWire(codePage.name(), std::string_view(reinterpret_cast<const char*>(s), len));
            if (wire.size() + piece.size() > 255)
                break;
            wire += piece;
            s += len;
            left -= len;
        }
    }
    request.push_back(static_cast<std::uint8_t>(wire.size()));
    request.insert(request.end(), wire.begin(), wire.end());
}

} // namespace korvane
