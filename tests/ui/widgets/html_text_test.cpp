/*
 * Checks htmlEscape with a table of inputs: &, <, > and the double quote become entities, and
 * every other byte passes through, even invalid UTF-8.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/widgets/html_text.h"

TEST(HtmlEscape, ReplacesMarkupCharactersOnly) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  // Escaping twice changes the text again: the & of "&amp;" is itself replaced, giving
  // "&amp;amp;", so text must be escaped exactly once. The UTF-8 literal is split before the "e"
  // because a hex escape would otherwise take that letter in as another digit.
  const std::vector<Case> cases = {
      {"empty", "", ""},
      {"plain path", "/home/ann/data 2024.csv", "/home/ann/data 2024.csv"},
      {"ampersand", "a&b", "a&amp;b"},
      {"less than", "<b>", "&lt;b&gt;"},
      {"double quote", "say \"hi\"", "say &quot;hi&quot;"},
      {"single quote kept", "it's", "it's"},
      {"entity-like text is escaped again", "&amp;", "&amp;amp;"},
      {"a tag cannot close the page", "x</body></html>y", "x&lt;/body&gt;&lt;/html&gt;y"},
      {"UTF-8 and control bytes unchanged",
       "Gr\xC3\xBC\xC3\x9F"
       "e\t\n",
       "Gr\xC3\xBC\xC3\x9F"
       "e\t\n"},
      {"invalid UTF-8 unchanged", "\xFF\xFE<", "\xFF\xFE&lt;"},
  };
  for (const Case& c : cases) EXPECT_EQ(htmlEscape(c.text), c.expected) << c.name;
}
