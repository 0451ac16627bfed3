// The command-line lookup against the window itself: for the same table and
// the same query, what the window's "Сохранить" writes after its search (and a
// header click) is, byte for byte, what zorgul-find prints. The window is
// driven through its real controls; the lookup runs as a child process once
// the window, which holds the table for exclusive use, is gone.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CDirectoryDlg.h"
#include "app/resources/Resources.h"
#include "app/testing/DirectoryFixture.h"
#include "testing/ChildProcess.h"
#include "win/WinHooks.h"
#include "win/testing/WindowDriver.h"

namespace {

const std::string kLookup = ZORGUL_FIND_BINARY;

// One query: the inputs as typed (UTF-8; empty for an input left empty) and
// the column whose header is clicked after the search (-1: none).
struct Query {
  const char* what;
  std::string phone{}, surname{}, street{}, house{}, flat{};
  int sortColumn = -1;
  bool capped = false;  // more records match than the list shows
};

constexpr const char* kColumnNames[] = {"phone", "name", "street", "house", "flat"};
static_assert(std::size(kColumnNames) == TSubscriber::kFieldCount);

// A table of 600 records: surnames in both cases and with Ё, a street with
// more records than the list shows, lettered houses, empty flats, and one
// phone that two records share.
void WriteTable() {
  const char* const surnames[] = {"Иванов И.И.", "Иванова А.П.", "Петров П.П.", "Сидорова Е.В.",
                                  "Ёлкин Ё.Ё.",  "иванов и.и.",  "Ивашкин О.Л."};
  const char* const streets[] = {"Мира", "Садовая", "Ленинградская"};
  DbfWriter table = DirectoryTable();
  for (int i = 0; i < 600; ++i) {
    const std::string phone =
        i == 10 || i == 401 ? "12345" : std::to_string(100000 + (i * 7919) % 900000);
    const std::string street = i % 2 == 0 ? "Ленина" : streets[i % 3];
    std::string house = std::to_string(1 + (i * 37) % 40);
    if (i % 13 == 0) house += Cp1251("а");
    const std::string flat = i % 5 == 0 ? "" : std::to_string(1 + (i * 11) % 97);
    table.Add({phone, Cp1251(surnames[(i * 5) % 7]), Cp1251(street.c_str()), house, flat});
  }
  ASSERT_TRUE(table.WriteTo("phone.dbf"));
}

class LookupMatchesWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.Ok());
    ASSERT_TRUE(WriteBytes("streets.bin", Cp1251("Ленина") + '\0' + Cp1251("Мира") + '\0'));
    ASSERT_NO_FATAL_FAILURE(WriteTable());
  }
  void TearDown() override {
    dialog_.reset();
    SetFileDialogHook([](const FileDialogCall&) { return std::optional<std::string>(); });
  }

  // Opens the window, types the query, presses Enter, clicks the header when
  // the query says so and saves through the button into path. Returns the
  // rows the list showed.
  int SearchAndSave(const Query& query, const std::string& path) {
    dialog_ = std::make_unique<CDirectoryDlg>(nullptr);
    EXPECT_TRUE(dialog_->Create());
    const std::string typed[5] = {Cp1251(query.phone.c_str()), Cp1251(query.surname.c_str()),
                                  Cp1251(query.street.c_str()), Cp1251(query.house.c_str()),
                                  Cp1251(query.flat.c_str())};
    TypeQuery(*dialog_, typed);
    // The query the window takes is what was typed: nothing completed it.
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(std::string(GetControlText(*dialog_->GetDlgItem(kQueryInputs[i])).Data()), typed[i]);
    }
    WindowDriver::PressKey(*dialog_->GetDlgItem(IDC_NAME), WindowDriver::Key::Enter);
    if (query.sortColumn >= 0) WindowDriver::ClickHeader(dialog_->m_Results, query.sortColumn);
    SetFileDialogHook([path](const FileDialogCall&) { return std::optional<std::string>(path); });
    WindowDriver::Click(*dialog_->GetDlgItem(IDC_SAVE));
    return dialog_->m_Results.GetItemCount();
  }

  // The lookup's arguments for the query, in UTF-8 as a terminal gives them.
  std::vector<std::string> LookupArguments(const Query& query) const {
    // The saved file's own bytes, which the window writes.
    std::vector<std::string> args = {"-C", folder_.Root(), "--encoding", "saved"};
    const std::pair<const char*, const std::string*> inputs[] = {{"--phone", &query.phone},
                                                                 {"--name", &query.surname},
                                                                 {"--street", &query.street},
                                                                 {"--house", &query.house},
                                                                 {"--flat", &query.flat}};
    for (const auto& [option, text] : inputs) {
      if (text->empty()) continue;
      args.push_back(option);
      args.push_back(*text);
    }
    if (query.sortColumn >= 0) {
      args.push_back("--sort");
      args.push_back(kColumnNames[query.sortColumn]);
    }
    return args;
  }

  WorkingFolder folder_;
  std::unique_ptr<CDirectoryDlg> dialog_;
};

TEST_F(LookupMatchesWindowTest, LookupPrintsWhatTheWindowSaves) {
  const Query queries[] = {
      {"a Cyrillic surname prefix", "", "Ив", "", "", "", -1, true},
      {"a surname with its trailing space, sorted by street", "", "Иванова ", "", "", "", 2},
      {"a phone that two records share", "12345"},
      {"a street with more records than the list shows", "", "", "Ленина", "", "", -1, true},
      {"the same street sorted by house", "", "", "Ленина", "", "", 3, true},
      {"a street and a flat, sorted by phone", "", "", "Мира", "", "1", 0},
      {"a lettered house, sorted by name", "", "", "", "1а", "", 1},
  };
  int file = 0;
  for (const Query& query : queries) {
    SCOPED_TRACE(query.what);
    const std::string saved = folder_.Path("saved" + std::to_string(file++) + ".txt");
    const int rows = SearchAndSave(query, saved);
    // Each case shows rows to compare, and some show the list's limit.
    if (query.capped) {
      EXPECT_EQ(rows, 257);
    } else {
      EXPECT_GE(rows, 2);
      EXPECT_LT(rows, 257);
    }
    // The window holds phone.dbf for exclusive use while it exists.
    dialog_.reset();

    const std::string bytes = ReadBytes(saved);
    ASSERT_FALSE(bytes.empty());
    const ChildResult run = RunChild(kLookup, LookupArguments(query), "", {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The lookup says where its limit cut the list, which the window shows
    // in its box.
    if (query.capped) {
      EXPECT_EQ(run.err.rfind("zorgul-find: 257 of the ", 0), 0u) << run.err;
    } else {
      EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(run.out.size(), bytes.size());
    EXPECT_TRUE(run.out == bytes);
  }
}

}  // namespace
