#pragma once
// Helpers shared by the protocol tests: hex typed by hand, string look-ups, code-page guard.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "column_text.h"
#include "hex_bytes.h"
#include "text_codec.h"

namespace korvane::test {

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
