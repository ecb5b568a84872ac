// Every text number the program's code asks for has an English and a German text in the language
// file the build delivers, both with as many "#" placeholders as the call sites fill in. The
// numbers are found in the sources: the first argument of res_text (both branches of a choice), the
// tags given to windows, controls and menu entries, and the tables of text numbers that the windows
// keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "frame/lang.h"
#include "platform/helpers.h"
#include "test_support.h"

namespace {

using Found = std::map<int, std::string>;  // number -> first place it was found

void add(Found& f, const std::string& digits, const std::string& where) {
    int n = std::stoi(digits);
    if (n > 0) f.emplace(n, where);
}

// The arguments of the call whose "(" ends at 'open', split at the commas of depth 0.
std::vector<std::string> call_arguments(const std::string& t, size_t open) {
    std::vector<std::string> args;
    int depth = 0;
    size_t start = open;
    for (size_t j = open; j < t.size(); ++j) {
        char c = t[j];
        if (c == '"' || c == '\'') {
            for (++j; j < t.size() && t[j] != c; ++j)
                if (t[j] == '\\') ++j;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            if (depth == 0) {
                args.push_back(t.substr(start, j - start));
                break;
            }
            --depth;
        } else if (c == ',' && depth == 0) {
            args.push_back(t.substr(start, j - start));
            start = j + 1;
        }
    }
    return args;
}

// A call with a literal text number and the count of values it fills in.
struct Call {
    int number;
    size_t values;
    std::string where;
};

void scan_file(const std::string& text, const std::string& name, Found& found,
               std::vector<Call>& calls) {
    static const std::regex int_literal(R"((?:^|[^\w.])(\d+)(?![\w.]))");
    static const std::regex quoted_number(R"re("(\d{1,5})(?: (\d{1,5}))?")re");
    static const std::regex tag_call(R"((SetTag|set_ctl_tag|menu_entry|menu_add)\()");
    static const std::regex tag_pair(R"re(\{\s*[^{},;]+,\s*"(\d{1,5})(?: (\d{1,5}))?"\s*\})re");
    static const std::regex number_table(R"(\w*(text|tag)\w*\s*\[[^\]]*\]\s*=\s*\{([^}]*)\})");

    const std::string call = "res_text(";
    for (size_t p = text.find(call); p != std::string::npos; p = text.find(call, p + 1)) {
        if (p > 0 && (std::isalnum(static_cast<unsigned char>(text[p - 1])) || text[p - 1] == '_'))
            continue;
        std::vector<std::string> args = call_arguments(text, p + call.size());
        if (args.empty()) continue;
        std::string arg = args[0];
        // In "cond ? a : b" the numbers of the condition are no text numbers.
        if (size_t q = arg.find('?'); q != std::string::npos) arg = arg.substr(q + 1);
        std::string where =
            name + ":" +
            std::to_string(std::count(text.begin(), text.begin() + static_cast<long>(p), '\n') + 1);
        for (std::sregex_iterator i(arg.begin(), arg.end(), int_literal), e; i != e; ++i) {
            add(found, (*i)[1], where);
            calls.push_back({std::stoi((*i)[1]), args.size() - 1, where});
        }
    }
    auto quoted_in = [&](const std::string& s, const std::string& what) {
        for (std::sregex_iterator i(s.begin(), s.end(), quoted_number), e; i != e; ++i) {
            add(found, (*i)[1], name + " " + what);
            if ((*i)[2].matched) add(found, (*i)[2], name + " " + what);
        }
    };
    for (std::sregex_iterator i(text.begin(), text.end(), tag_call), e; i != e; ++i) {
        size_t open = static_cast<size_t>(i->position(0) + i->length(0));
        size_t close = text.find(')', open);
        quoted_in(text.substr(open, close - open), "tag");
    }
    for (std::sregex_iterator i(text.begin(), text.end(), tag_pair), e; i != e; ++i) {
        add(found, (*i)[1], name + " tag table");
        if ((*i)[2].matched) add(found, (*i)[2], name + " tag table");
    }
    for (std::sregex_iterator i(text.begin(), text.end(), number_table), e; i != e; ++i) {
        std::string body = (*i)[2];
        quoted_in(body, "text table");
        if (body.find('"') == std::string::npos)
            for (std::sregex_iterator k(body.begin(), body.end(), int_literal), ke; k != ke; ++k)
                add(found, (*k)[1], name + " text table");
    }
}

TEST(TextNumbers, EveryNumberTheCodeUsesHasEnglishAndGerman) {
    namespace fs = std::filesystem;
    Found found;
    std::vector<Call> calls;
    const fs::path src = fs::path(PELMORA_SOURCE_DIR) / "src";
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        scan_file(read_all(e.path().string()), fs::relative(e.path(), src).string(), found, calls);
    }
    // The scan itself works: the main window, the dialogs and the messages hold far more.
    ASSERT_GT(found.size(), 150u);

    std::string header;
    std::vector<ResRecord> records;
    ASSERT_TRUE(res_parse(read_all(PELMORA_BINARY_DIR "/data/pelmora.res"), header, records));
    std::map<int, std::string> lines;
    for (const ResRecord& r : records) lines[r.number] = r.line;
    for (const auto& [n, where] : found) {
        auto it = lines.find(n);
        if (it == lines.end()) {
            ADD_FAILURE() << "text " << n << " (" << where << ") is not in the language file";
            continue;
        }
        std::string en = feld_nr(it->second, '\t', 1), de = feld_nr(it->second, '\t', 2);
        EXPECT_FALSE(en.empty()) << "text " << n << " has no English";
        EXPECT_FALSE(de.empty()) << "text " << n << " has no German";
        EXPECT_EQ(std::count(en.begin(), en.end(), '#'), std::count(de.begin(), de.end(), '#'))
            << "text " << n << ": the German text has other placeholders than the English";
    }
    // A placeholder without a value would show a bare "#"; a value without a placeholder is lost.
    ASSERT_GT(calls.size(), 100u);
    for (const Call& c : calls) {
        auto it = lines.find(c.number);
        if (it == lines.end()) continue;
        std::string en = feld_nr(it->second, '\t', 1);
        EXPECT_EQ(static_cast<size_t>(std::count(en.begin(), en.end(), '#')), c.values)
            << "text " << c.number << " at " << c.where;
    }
}

}  // namespace
