/*
 * Checks what construction, assignment, changes of length, trimming and concatenation leave in a
 * string and, where a block must be replaced or not shared, that its address differs. The address
 * is a sound test because TString allocates the new block while it still holds the old one.
 * Several cases use the string as its own source, or write a NUL through Data to end it early. The
 * last test limits the memory of a child process and expects a failed allocation to end it; the
 * macro and the two helper functions before it serve that test alone.
 */
#include "core/TString.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

#include <cstdint>
#include <string>

#include "core/FatalError.h"

namespace {

// Passing Length() puts the string's own scan to the test in each comparison.
std::string Text(const TString& s) { return std::string(s.Data(), s.Length()); }

TEST(TStringTest, EmptyStringIsASingleNul) {
  const TString empty;
  EXPECT_EQ(empty.Length(), 0u);
  // The empty string owns a block of one byte, so its Data can be read like that of any other
  // string.
  EXPECT_EQ(empty.Data()[0], '\0');
}

TEST(TStringTest, ConstructorsCopyTheBytesIntoABlockOfTheirOwn) {
  for (const char* source : {"", "a", "abc", "\xCF\xEE\xE8\xF1\xEA \xF3\xEB.", "  x  "}) {
    SCOPED_TRACE(source);
    const TString fromText(source);
    EXPECT_EQ(Text(fromText), source);
    EXPECT_NE(fromText.Data(), source);

    TString copy(fromText);
    EXPECT_EQ(Text(copy), source);
    EXPECT_NE(copy.Data(), fromText.Data());
    copy.Append('!');
    EXPECT_EQ(Text(fromText), source);  // no sharing
  }
}

TEST(TStringTest, NullTextIsTakenAsEmpty) {
  const TString fromNull(nullptr);
  EXPECT_EQ(Text(fromNull), "");
  TString s("abc");
  // The null must become "" before its length is measured, as the scan would read through it.
  s.Assign(static_cast<const char*>(nullptr));
  EXPECT_EQ(Text(s), "");
}

TEST(TStringTest, AssignReplacesTheBlockWithACopy) {
  struct Case {
    const char* before;
    const char* source;
  };
  for (const Case c : {Case{"", "abc"}, Case{"abc", ""}, Case{"abc", "xyz"}, Case{"a", "longer text"},
                       Case{"longer text", "a"}}) {
    SCOPED_TRACE(testing::Message() << c.before << " <- " << c.source);
    TString fromString(c.before);
    const TString source(c.source);
    const char* old = fromString.Data();
    EXPECT_EQ(&fromString.Assign(source), &fromString);
    EXPECT_EQ(Text(fromString), c.source);
    EXPECT_NE(fromString.Data(), old);
    // The block must not be the source's either, or both destructors would free it.
    EXPECT_NE(fromString.Data(), source.Data());

    TString fromText(c.before);
    EXPECT_EQ(&fromText.Assign(c.source), &fromText);
    EXPECT_EQ(Text(fromText), c.source);

    TString byOperator(c.before);
    byOperator = source;
    EXPECT_EQ(Text(byOperator), c.source);
  }
}

// The source is copied before the old block is released, so none of these
// reads a released block (the sanitizer build would report it).
TEST(TStringTest, AssignFromItselfOrFromTextInsideItsBlock) {
  struct Case {
    const char* name;
    std::uint32_t offset;  // where in its own block the text source starts
    const char* expected;
  };
  // Offset 6 is the NUL of the seven-byte block, still a valid address, so the source there is an
  // empty text.
  const Case cases[] = {
      {"whole block", 0, "abcdef"},
      {"inside", 2, "cdef"},
      {"last byte", 5, "f"},
      {"at the NUL", 6, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TString s("abcdef");
    s.Assign(s.At(c.offset));
    EXPECT_EQ(Text(s), c.expected);
  }

  TString self("abcdef");
  // Assign has no shortcut for this case: it copies the block, frees the original and keeps the
  // copy.
  self.Assign(self);
  EXPECT_EQ(Text(self), "abcdef");
  // The reference keeps compilers from warning about a plain self = self.
  TString& same = self;
  self = same;
  EXPECT_EQ(Text(self), "abcdef");

  TString empty;
  empty.Assign(empty);
  EXPECT_EQ(Text(empty), "");
}

TEST(TStringTest, ResizeReturnsTheOldLengthAndAlwaysMakesANewBlock) {
  struct Case {
    const char* before;
    std::uint32_t n;
    std::uint32_t returned;
    const char* after;
  };
  // No case makes the string longer, because Resize leaves the added bytes unwritten and Text
  // would scan through them.
  const Case cases[] = {
      {"abc", 3, 3, "abc"},  // same length: same contents, new block
      {"abc", 1, 3, "a"},   {"abc", 0, 3, ""}, {"", 0, 0, ""}, {"abcdef", 4, 6, "abcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " to " << c.n);
    TString s(c.before);
    const char* old = s.Data();
    EXPECT_EQ(s.Resize(c.n), c.returned);
    EXPECT_EQ(Text(s), c.after);
    EXPECT_NE(s.Data(), old);
  }
}

TEST(TStringTest, ResizeLongerKeepsTheBytesAndEndsTheBlockWithNul) {
  TString s("ab");
  EXPECT_EQ(s.Resize(5), 2u);
  // Only the two kept bytes and the NUL at 5 can be compared here; bytes 2 to 4 hold nothing
  // defined until they are written below.
  EXPECT_EQ(std::string(s.Data(), 2), "ab");
  EXPECT_EQ(s.Data()[5], '\0');
  s.Data()[2] = 'c';
  s.Data()[3] = 'd';
  s.Data()[4] = 'e';
  EXPECT_EQ(Text(s), "abcde");
}

TEST(TStringTest, SetLengthCutsOrFills) {
  struct Case {
    const char* before;
    std::uint32_t n;
    char fill;
    const char* after;
  };
  // For "ab" to 5, Resize returns the old length 2 and the fill writes 5 - 2 = 3 bytes from
  // position 2. When n is not greater than the old length, nothing is filled.
  const Case cases[] = {
      {"ab", 5, ' ', "ab   "}, {"ab", 1, ' ', "a"}, {"ab", 2, ' ', "ab"},  {"ab", 0, ' ', ""},
      {"", 3, 'x', "xxx"},     {"", 0, 'x', ""},    {"ab", 4, '\0', "ab"},  // a NUL fill ends the string
                                                                            // where the fill starts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " to " << c.n);
    TString s(c.before);
    const char* old = s.Data();
    EXPECT_EQ(&s.SetLength(c.n, c.fill), &s);
    EXPECT_EQ(Text(s), c.after);
    EXPECT_NE(s.Data(), old);
  }
}

// The way callers fill a string from outside: size it, write at most n bytes
// and a NUL through Data.
TEST(TStringTest, FilledThroughDataAfterSetLength) {
  TString s;
  s.SetLength(8, ' ');
  const char incoming[] = "1234";
  // sizeof counts the NUL of the literal, so five bytes are written into a block of nine. The NUL
  // at 4 hides the fill spaces left at 5 to 7.
  for (std::uint32_t i = 0; i < sizeof incoming; ++i) {
    s.Data()[i] = incoming[i];
  }
  EXPECT_EQ(Text(s), "1234");
}

TEST(TStringTest, AppendByte) {
  struct Case {
    const char* before;
    char c;
    const char* after;
  };
  // An appended NUL makes the block one byte larger but not the string longer: "ab" still has
  // length 2, since the scan stops at the new byte.
  for (const Case c : {Case{"ab", 'c', "abc"}, Case{"", 'x', "x"}, Case{"ab", '\0', "ab"},
                       Case{"", '\0', ""}, Case{"a", '\xFF', "a\xFF"}}) {
    SCOPED_TRACE(c.before);
    TString s(c.before);
    const char* old = s.Data();
    EXPECT_EQ(&s.Append(c.c), &s);
    EXPECT_EQ(Text(s), c.after);
    EXPECT_NE(s.Data(), old);
  }
}

TEST(TStringTest, AppendString) {
  struct Case {
    const char* before;
    const char* added;
    const char* after;
  };
  for (const Case c :
       {Case{"ab", "cd", "abcd"}, Case{"", "cd", "cd"}, Case{"ab", "", "ab"}, Case{"", "", ""}}) {
    SCOPED_TRACE(testing::Message() << c.before << " + " << c.added);
    TString s(c.before);
    const TString added(c.added);
    const char* old = s.Data();
    EXPECT_EQ(&s.Append(added), &s);
    EXPECT_EQ(Text(s), c.after);
    EXPECT_EQ(Text(added), c.added);
    // Even an empty addition goes through Resize and so replaces the block.
    EXPECT_NE(s.Data(), old);
  }
}

TEST(TStringTest, AppendItselfDoublesIt) {
  for (const char* source : {"", "a", "abc"}) {
    SCOPED_TRACE(source);
    TString s(source);
    // The parameter is a copy made before Resize frees the block of s. For "abc", Resize(6)
    // returns 3 and the copy's four bytes, its NUL included, go to position 3.
    s.Append(s);
    EXPECT_EQ(Text(s), std::string(source) + source);
  }
}

TEST(TStringTest, TrimRemovesOnlySpacesAtBothEnds) {
  struct Case {
    const char* before;
    const char* after;
  };
  // For "  ab c  " the kept bytes are 2 to 5, four in all, moved to the front before the block is
  // cut. With spaces only, the search from the front reaches the end and the string becomes empty.
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {"  ab c  ", "ab c"},
      {"ab", "ab"},
      {" a", "a"},
      {"a ", "a"},
      {" a ", "a"},
      {"\tab ", "\tab"},               // a tab is an ordinary byte
      {"\xA0x\xA0", "\xA0x\xA0"},      // so is the non-breaking space
      {"\r\n x \r\n", "\r\n x \r\n"},  // and the line breaks
      {"a  b", "a  b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.before << "\"");
    TString s(c.before);
    const char* old = s.Data();
    EXPECT_EQ(&s.Trim(), &s);
    EXPECT_EQ(Text(s), c.after);
    EXPECT_NE(s.Data(), old);  // a new block even when nothing was removed
  }
}

TEST(TStringTest, NulWrittenThroughDataEndsTheString) {
  TString s("abcd");
  // The block still holds the "d" behind this NUL, but each operation below measures the string by
  // scanning and so takes "ab" alone.
  s.Data()[2] = '\0';
  EXPECT_EQ(s.Length(), 2u);
  EXPECT_EQ(Text(TString(s)), "ab");
  TString assigned;
  assigned.Assign(s);
  EXPECT_EQ(Text(assigned), "ab");
  EXPECT_EQ(Text(s + "z"), "abz");
  TString appended("x");
  appended.Append(s);
  EXPECT_EQ(Text(appended), "xab");
  // Resize carries over just the two bytes before the NUL, so the new byte lands at position 2 and
  // the old "d" is gone.
  s.Append('x');
  EXPECT_EQ(Text(s), "abx");
}

TEST(TStringTest, AtAddressesSingleBytes) {
  TString s("abc");
  EXPECT_EQ(*s.At(0), 'a');
  EXPECT_EQ(*s.At(2), 'c');
  // The index equal to the length is valid and addresses the NUL.
  EXPECT_EQ(*s.At(3), '\0');
  *s.At(1) = 'X';
  EXPECT_EQ(Text(s), "aXc");
}

TEST(TStringTest, ConcatenationsOfAllFiveForms) {
  struct Case {
    const char* left;
    const char* right;
    const char* joined;
  };
  const Case cases[] = {
      {"abc", "def", "abcdef"},
      {"", "", ""},
      {"abc", "", "abc"},
      {"", "def", "def"},
      {"\xCF\xEE", "\xE8", "\xCF\xEE\xE8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << " + " << c.right);
    const TString left(c.left);
    const TString right(c.right);
    // Three of the five forms run on the same pairs and must agree; the two with a single byte
    // have their own table below.
    EXPECT_EQ(Text(left + right), c.joined);
    EXPECT_EQ(Text(left + c.right), c.joined);
    EXPECT_EQ(Text(c.left + right), c.joined);
    EXPECT_EQ(Text(left), c.left);
    EXPECT_EQ(Text(right), c.right);
  }

  struct ByteCase {
    char byte;
    const char* text;
    const char* byteFirst;
    const char* byteLast;
  };
  // For NUL before "abc" the joined block holds all four bytes, but the operator returns a copy of
  // it, and that copy ends at the NUL in front.
  const ByteCase byteCases[] = {
      {'x', "abc", "xabc", "abcx"},
      {'x', "", "x", "x"},
      {'\0', "abc", "", "abc"},  // a NUL operand ends the result there
      {'\0', "", "", ""},
  };
  for (const ByteCase& c : byteCases) {
    // The byte is shown as a number because a NUL would otherwise go into the message as it is.
    SCOPED_TRACE(testing::Message() << int{c.byte} << " and " << c.text);
    const TString text(c.text);
    EXPECT_EQ(Text(c.byte + text), c.byteFirst);
    EXPECT_EQ(Text(text + c.byte), c.byteLast);
    EXPECT_EQ(Text(text), c.text);
  }
}

TEST(TStringTest, ConcatenationWithItself) {
  const TString s("ab");
  EXPECT_EQ(Text(s + s), "abab");
  // The right operand points into the left one's block, which stays valid because the result is
  // built in a new block.
  EXPECT_EQ(Text(s + s.Data()), "abab");
}

// glibc's malloc fails when the address space is capped; the sanitizers'
// allocators report such a failure their own way, so the test needs a plain
// build.
#if defined(__SANITIZE_ADDRESS__)
#define ZORGUL_PLAIN_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature. The #if is nested because a compiler without
// __has_feature could not parse the call.
#define ZORGUL_PLAIN_ALLOCATOR 0
#endif
#endif
#ifndef ZORGUL_PLAIN_ALLOCATOR
#define ZORGUL_PLAIN_ALLOCATOR 1
#endif

// At most 1 GiB for this process: its address space on POSIX systems, the
// memory it may commit on Windows (through a job of its own).
void CapAddressSpace() {
#ifdef _WIN32
  const HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limit{};
  // Without this flag Windows ignores the ProcessMemoryLimit set below.
  limit.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
  limit.ProcessMemoryLimit = std::size_t{1} << 30;
  ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limit, sizeof limit);
  ::AssignProcessToJobObject(job, ::GetCurrentProcess());
#else
  // The first value is the soft limit, at which allocations start to fail; the second is the hard
  // limit, which an unprivileged process cannot raise again.
  const rlimit limit{rlim_t{1} << 30, rlim_t{1} << 30};
  setrlimit(RLIMIT_AS, &limit);
#endif
}

// Wine takes a job's memory limit but does not keep it.
bool UnderWine() {
#ifdef _WIN32
  // Wine's ntdll exports wine_get_version and that of Windows does not, so finding the function
  // tells them apart.
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

// GoogleTest runs suites whose names end in DeathTest before the others.
TEST(TStringDeathTest, FailedAllocationIsAFatalOutOfMemory) {
  if (!ZORGUL_PLAIN_ALLOCATOR) {
    GTEST_SKIP() << "the sanitizer's allocator handles exhausted memory itself";
  }
  if (UnderWine()) GTEST_SKIP() << "Wine does not keep a job's memory limit";
  // The statement runs in a child process, so the limit, which is never lifted, does not reach the
  // other tests. The request of almost 4 GiB cannot be met under 1 GiB.
  EXPECT_EXIT(
      {
        CapAddressSpace();
        TString s;
        s.Resize(0xFFFFFFF0u);
      },
      ::testing::ExitedWithCode(1), "Fatal error: Out of memory");
  // The same failure reached through SetLength: Resize asks for 3 GiB and ends the process before
  // any fill byte is written.
  EXPECT_EXIT(
      {
        CapAddressSpace();
        TString s("ab");
        s.SetLength(0xC0000000u, ' ');
      },
      ::testing::ExitedWithCode(1), "Fatal error: Out of memory");
}

}  // namespace
