// What the JNI facility does without a VM: signatures derived from the call's shape, and the UTF-8 <-> UTF-16
// conversion that strings cross with (real UTF-8, not JNI's modified form).

#include <gtest/gtest.h>

#include "engine/platform/java/jni/JniHelper.h"

using namespace engine::java::jni;

TEST(JniSignature, FollowsArgumentCountAndResult) {
  struct Case {
    size_t arguments;
    char result;
    const char* expected;
  };
  const Case cases[] = {
      {0, 'V', "()V"},
      {0, 'Z', "()Z"},
      {0, 'F', "()F"},
      {2, 'S', "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;"},
      {4, 'V', "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
  };
  for (const Case& c : cases) EXPECT_EQ(staticSignature(c.arguments, c.result), c.expected);
}

TEST(JniStrings, ValidTextSurvivesBothWays) {
  const std::string texts[] = {"", "plain", "한국어", "✂ 🎮", std::string("nul\0inside", 10), "\xf4\x8f\xbf\xbf"};
  for (const std::string& text : texts) EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(text)), text);
  // A character outside the basic plane becomes a surrogate pair, as Java stores it.
  EXPECT_EQ(utf8ToUtf16("🎮"), (std::u16string{0xd83c, 0xdfae}));
}

TEST(JniStrings, MalformedInputBecomesReplacementCharacters) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string expected;
  };
  const Case cases[] = {
      {"lone continuation byte", "a\x80z", u"a\ufffdz"},
      {"truncated sequence", "a\xe2\x9c", u"a\ufffd\ufffd"},
      {"overlong slash", "\xc0\xaf", u"\ufffd\ufffd"},
      {"encoded surrogate", "\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},
      {"invalid lead byte", "\xff", u"\ufffd"},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8ToUtf16(c.utf8), c.expected) << c.name;
  // An unpaired surrogate from Java comes out as U+FFFD.
  EXPECT_EQ(utf16ToUtf8(std::u16string{u'a', 0xd800, u'b'}),
            "a\xef\xbf\xbd"
            "b");
  EXPECT_EQ(utf16ToUtf8(std::u16string{0xdc00}), "\xef\xbf\xbd");
}
