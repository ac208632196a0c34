#pragma once
// Helpers shared by the protocol tests: hex typed by hand, string look-ups, code-page guard.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "column_text.h"
#include "text_codec.h"

namespace korvane::test {

// "88 C0 00 | 01" -> bytes. Spaces and '|' only separate; every other character is a digit.
inline std::vector<std::uint8_t> Hex(std::string_view text)
{
    std::vector<std::uint8_t> out;
    int high = -1;
    for (char c : text) {
        int v = -1;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

// Names a parameterised case after its `name` member.
struct CaseName {
    template <class T>
    std::string operator()(const testing::TestParamInfo<T>& p) const
    {
        return p.param.name;
    }
};

// "<10011>" for every id: shows which entry a column chose.
inline std::string IdText(int id)
{
    return "<" + std::to_string(id) + ">";
}

// The Japanese texts the column rules quote, "<id>" for the rest.
inline std::string JapaneseText(int id)
{
    static const std::map<int, std::string> table = {
        {10010, "停止中"}, {10011, "運転中"}, {10012, "初期化"}, {10016, "強制出力中"},
        {10017, "アップデート中"}, {10018, "強制入出力中"}, {10200, "なし"},
        {11003, "不明"}, {11020, "正常"}, {11021, "異常(0x%x)"},
    };
    const auto it = table.find(id);
    return it != table.end() ? it->second : IdText(id);
}

// The two code pages units speak.
inline const CodePage kCp1252{"CP1252"};
inline const CodePage kCp932{"CP932"};

} // namespace korvane::test
