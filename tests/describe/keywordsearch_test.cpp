/*
 * Covers the keyword search from lower-casing a text, through matching one record's keywords, to
 * going over a whole store. The store tests write real files into a temporary folder and give
 * searchStore two callbacks: one receives the hits, the other is called for each record read and
 * returns whether to go on.
 */
#include "describe/keywordsearch.h"
#include "storage/descriptionstore.h"
#include "storage/recordfile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kelvaro {
namespace {

TEST(KeywordSearch, LowerCaseIsWindows1252s) {
    // Only letters with a lower case inside Windows-1252 change, so Greek and Cyrillic capitals
    // stay as they are. A lone \xc3 begins a two-byte UTF-8 character and must pass through
    // unharmed.
    const struct {
        const char* text;
        const char* lower;
    } cases[] = {
        {"Black CAT sleeping", "black cat sleeping"},
        {"\"New York\" 2024", "\"new york\" 2024"},
        {"\u00c0\u00c9\u00ce\u00d5\u00dc\u00de", "\u00e0\u00e9\u00ee\u00f5\u00fc\u00fe"},
        {"\u00d7 \u00df \u00b5", "\u00d7 \u00df \u00b5"}, // no lower case in Windows-1252
        {"\u0160\u0152\u017d\u0178", "\u0161\u0153\u017e\u00ff"},
        {"\u0391\u0414 \u65e5", "\u0391\u0414 \u65e5"}, // not Windows-1252 letters
        {"Z\xc3", "z\xc3"},                             // a cut-off character stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lowercase(c.text), c.lower);
    }
}

TEST(KeywordSearch, WordsOccurAsRunsOfCharactersInLowerCase) {
    const auto both = WordJoin::both;
    const auto either = WordJoin::either;
    const auto without = WordJoin::firstWithoutSecond;
    const struct {
        // A word matches anywhere in the text, so cat is found in wildcats. Its blanks count too:
        // " cat" needs one in front and misses a text that begins with cat. A second word of
        // blanks only is dropped whatever the join; otherwise "dog" joined with "   " would fail.
        const char* keywords;
        const char* word1;
        WordJoin join;
        const char* word2;
        bool hit;
    } cases[] = {
        {"Black CAT sleeping", "Cat", both, "", true},
        {"wildcats", "cat", both, "", true},
        {"trip \"new york\" 2019", "new york", both, "", true},
        {"new yorkshire", "new york", both, "", true},
        {"newyork", "new york", both, "", false},
        {"cat on the mat", " cat", both, "", false},
        {"my cat", " cat", both, "", true},
        {"cat", "cat ", both, "", false},
        {"CAF\u00c9 au lait", "caf\u00e9", both, "", true},
        {"dog", "dog", without, "cat", true},
        {"dog cat", "dog", without, "cat", false},
        {"cat", "dog", without, "cat", false},
        {"cat", "dog", either, "cat", true},
        {"bird", "dog", either, "cat", false},
        {"cat and dog", "dog", both, "CAT", true},
        {"dog", "dog", both, "cat", false},
        {"dog", "dog", both, "   ", true},
        {"dog", "dog", without, " ", true},
        {"", "dog", either, "", false},
        {"", "dog", without, "cat", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keywords) + " | " + c.word1 + " | " + c.word2);
        EXPECT_EQ(KeywordQuery(c.word1, c.join, c.word2).matches(c.keywords), c.hit);
    }
}

TEST(KeywordSearch, JoinsByName) {
    EXPECT_EQ(wordJoin("and"), WordJoin::both);
    EXPECT_EQ(wordJoin("or"), WordJoin::either);
    EXPECT_EQ(wordJoin("not"), WordJoin::firstWithoutSecond);
    // The names are matched by exact case, and an unknown one gives no join instead of a default.
    EXPECT_EQ(wordJoin("AND"), std::nullopt);
}

TEST(KeywordSearch, StoreSearchPassesOverWhatItCannotReadAndGoesOn) {
    namespace fs = std::filesystem;
    QTemporaryDir dir;
    const fs::path data = dir.path().toStdString();
    const DescriptionStore store(data);
    ASSERT_TRUE(store.write({"a.jpg", "/one/", "", "cat"}).ok());
    ASSERT_TRUE(store.write({"a.jpg", "/two/", "", "dog"}).ok());
    ASSERT_TRUE(store.write({"b.jpg", "/two/", "", "wildcat"}).ok());
    // A record that does not decode before one that does, and a "store file"
    // that cannot be read.
    std::string good(kDescriptionRecordLength, ' ');
    // The record is filled with blanks to its full length, then its fields are set 254 apart: file
    // name, folder, description and keywords.
    writeTextField(good, 2, "c.jpg");
    writeTextField(good, 256, "/three/");
    writeTextField(good, 510, "");
    writeTextField(good, 764, "Cats");
    // The undecodable record has the full record length, so the good one after it starts where the
    // reader expects it. The temporary stream closes at the end of the statement, which puts both
    // on disk before the search.
    std::ofstream(data / "c.dat", std::ios::binary)
        << std::string(kDescriptionRecordLength, 'x') << good;
    // A folder with a store file's name cannot be read as a file, and the search must carry on
    // past it.
    fs::create_directory(data / "d.dat");

    std::vector<std::string> hits;
    int records = 0;
    searchStore(
        store, KeywordQuery("CAT", WordJoin::both, ""),
        [&](const DescriptionRecord& r) { hits.push_back(r.folder + r.fileName); },
        [&] {
            ++records;
            return true;
        });
    // Sorted so that the check does not depend on the order in which the store's files are
    // visited.
    std::sort(hits.begin(), hits.end());
    EXPECT_EQ(hits, (std::vector<std::string>{"/one/a.jpg", "/three/c.jpg", "/two/b.jpg"}));
    // Counts the three written records, dog included although it is no hit, and the good one in
    // c.dat. The undecodable record and d.dat are left out.
    EXPECT_EQ(records, 4);
}

TEST(KeywordSearch, StoreSearchEndsWhereItIsToldTo) {
    QTemporaryDir dir;
    const DescriptionStore store(dir.path().toStdString());
    for (const auto* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
        ASSERT_TRUE(store.write({name, "/one/", "", "cat"}).ok());
    int hits = 0;
    int records = 0;
    searchStore(
        store, KeywordQuery("cat", WordJoin::both, ""), [&](const DescriptionRecord&) { ++hits; },
        [&] { return ++records < 2; });
    // The callback returns true at the first record and false at the second, since 2 < 2 fails.
    // Two hits from four matching records show that the record at which the search stops is still
    // reported.
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(records, 2);
}

} // namespace
} // namespace kelvaro
