/*
 * Checks how markup source is cut into tokens. The broad cases go through Tokenize, which gives
 * the tokens as readable strings, while the later tests call NextTag and the raw and plain text
 * scanners directly to see codes, lengths and the position reached. Those calls share a
 * SourceSlice, whose cursor moves on with each token, and a TokenPushback, whose tokens come
 * first, so the order of calls on one slice matters. The slice's more_data flag decides whether an
 * unfinished piece is waited for or dealt with at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doctree/document/document_tree.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/tokenizer/html_tokenizer.h"
#include "namespace_fixture.h"
#include "token_dump.h"

namespace velka {
namespace {

using Tokens = std::vector<std::string>;

// The tokens are in the dump's notation: T is text, C a comment, DT a doctype, CD character data,
// DECL another declaration and PI a processing instruction. Known tags appear in capitals; an
// unknown one starts with "<?" and carries its name as @name.
struct TokenCase {
    const char* name;
    std::u16string source;
    Tokens tokens;
};

class HtmlTokenizerTest : public NamespaceFixture {};

TEST_F(HtmlTokenizerTest, TableOfCases) {
    // Malformed source has fixed results as well. An unfinished tag with attributes turns into
    // text, one without them is dropped, and an unclosed quote ends at a later > if there is one.
    const TokenCase cases[] = {
        {"text and tags", u"a<b>c</b>d", {"T\"a\"", "<B>", "T\"c\"", "</B>", "T\"d\""}},
        {"attributes", u"<a href=x.html title='t 1' target=\"_top\" nowrap>",
         {"<A HREF=\"x.html\" TITLE=\"t 1\" TARGET=\"_top\" NOWRAP>"}},
        {"spaces around =", u"<img src = \"a.gif\" alt= x >", {"<IMG SRC=\"a.gif\" ALT=\"x\">"}},
        {"case folding", u"<TaBlE BoRdEr=1></tAbLe>", {"<TABLE BORDER=\"1\">", "</TABLE>"}},
        {"less-than and blank is text", u"a < b", {"T\"a < b\""}},
        {"less-than and digit is text", u"1<2", {"T\"1<2\""}},
        {"lone less-than at the end is dropped", u"a<", {"T\"a\""}},
        {"unknown element", u"<blah x=1>y</blah>", {"<?blah x=\"1\" @name=\"blah\">", "T\"y\"", "</?blah>"}},
        {"name followed by a hyphen is unknown", u"<p-x>", {"<?p -x @name=\"p\">"}},
        {"end tag without name", u"</ x>a", {"</? x>", "T\"a\""}},
        {"comment", u"<!-- a -- b -->", {"C\" a -- b \""}},
        {"comment closed by three dashes", u"<!--x--->", {"C\"x-\""}},
        {"empty comment", u"<!---->", {"C\"\""}},
        {"comment with blanks before close", u"<!--x-- >y", {"C\"x\"", "T\"y\""}},
        {"unterminated comment ends at a later >", u"<!-- a > b", {"C\" a \"", "T\" b\""}},
        {"unterminated comment without >", u"<!-- a", {"T\"<!-- a\""}},
        {"doctype", u"<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\">",
         {"DT\" html PUBLIC \"-//W3C//DTD HTML 4.01//EN\"\""}},
        {"doctype with internal subset", u"<!doctype x [<!ENTITY a \"b\">]>t", {"DT\" x [<!ENTITY a \"b\">]\"", "T\"t\""}},
        {"cdata", u"<![CDATA[a<b]]>", {"CD\"a<b\""}},
        {"declaration", u"<!ELEMENT x>", {"DECL\"ELEMENT x\""}},
        {"declaration ends at the first >", u"<!x y<p>", {"DECL\"x y<p\""}},
        {"unclosed declaration", u"<!x [y<p>", {"DECL\"\"", "<P>"}},
        {"xml declaration", u"<?xml version=\"1.0\"?>", {"PI\"xml\"/\"version=\"1.0\"\""}},
        {"processing instruction", u"<?php echo 1 ?>x", {"PI\"php\"/\"echo 1 \"", "T\"x\""}},
        {"unquoted value keeps slash", u"<a href=x/>", {"<A HREF=\"x/\">"}},
        {"self-closing html tag", u"<br/>", {"<BR>"}},
        {"attribute without end becomes text", u"<a href=\"x", {"T\"<a\"", "T\" href=\"x\""}},
        {"quoted value holding > unclosed", u"<a title=\"x>y", {"<A TITLE=\"x\">", "T\"y\""}},
        {"tag running into the end", u"<a href=x", {"T\"<a\"", "T\" href=x\""}},
        {"tag name running into the end", u"t<abc", {"T\"t\""}},
        {"pre skips first line break", u"<pre>\r\nx</pre>", {"<PRE>", "T\"x\"", "</PRE>"}},
        {"pre skips only one", u"<pre>\n\nx", {"<PRE>", "T\"\\nx\""}},
        {"NUL bytes are text", std::u16string(u"a\0b<p\0>", 7), {"T\"a\\u0000b\"", "<?p \\u0000 @name=\"p\">"}},
        {"empty attribute name ignored", u"<p =x>", {"<P>"}},
        {"xmlns", u"<p xmlns=\"http://www.w3.org/1999/xhtml\">", {"<P #45=\"http://www.w3.org/1999/xhtml\">"}},
    };
    for (const TokenCase& c : cases) {
        // A new tree for each case keeps whatever one source leaves in it away from the next.
        DocumentTree tree;
        EXPECT_EQ(Tokenize(c.source, 0, &tree), c.tokens) << c.name;
    }
}

TEST_F(HtmlTokenizerTest, EverySlicingGivesTheSameTokens) {
    // The source holds ends and line breaks of several characters, such as "-->", "]]>" and the
    // \r\n after PRE. Slices of one to seven characters cut through them at different places.
    const std::u16string source =
        u"<!DOCTYPE html><html><head><title>T &amp; t</title></head>\n<body bgcolor=#fff>"
        u"<p class=\"a b\">Text <b>bold</b><!-- note -- more --><pre>\r\nline</pre>"
        u"<?xml x?><![CDATA[c]]><table border><tr><td>1</td></tr></table>end";
    DocumentTree whole_tree;
    // A slice size of 0 passes the whole source at once, which gives the reference for the sliced
    // runs.
    const Tokens whole = Tokenize(source, 0, &whole_tree);
    // Guards against a run that stops early: two short lists could agree and prove nothing.
    ASSERT_GT(whole.size(), 20u);
    for (int size = 1; size <= 7; ++size) {
        DocumentTree tree;
        EXPECT_EQ(Tokenize(source, size, &tree), whole) << "slices of " << size;
    }
}

TEST_F(HtmlTokenizerTest, PrefixedTags) {
    DocumentTree tree;
    // The prefix decides how the name is looked up: rect stays an unknown element with its name
    // attached, while card is known in WML. Both keep the closing slash, which the plain BR in the
    // cases above loses.
    EXPECT_EQ(Tokenize(u"<svg:rect x=\"1\"/><wml:card/>", 0, &tree),
              (Tokens{"<?rect x@7=\"1\" @name=\"rect\"/>", "<wml:CARD/>"}));
}

TEST_F(HtmlTokenizerTest, ManyAttributesKeepTheFirst98AndTheLast) {
    std::u16string source = u"<p";
    // The names are "a" and two letters, from i % 26 and i / 26, so all 150 differ. Number 97 is
    // "atd" (19 and 3) and number 149 is "atf" (19 and 5).
    for (int i = 0; i < 150; ++i) source += u" a" + std::u16string(1, u'a' + i % 26) + std::u16string(1, u'a' + i / 26) + u"=1";
    source += u">";
    TokenPushback pushback;
    SourceSlice slice{source.data(), source.data() + source.size(), false};
    const char16_t* text;
    int length;
    int flags = 0;
    // The tokenizer's shared list is used here; another call that fills it would overwrite these
    // entries, so they are checked straight after the one call.
    TokenAttribute* attributes = GlobalHtmlTokenAttributes;
    ASSERT_EQ(HtmlTokenizer::NextTag(pushback, slice, text, length, attributes, flags, false, nullptr), kTagP);
    // A zero key ends the list, so the count is that of the entries in front of it: 98 from the
    // start and one last slot, which ends up with the final attribute.
    int count = 0;
    while (attributes[count].key) ++count;
    EXPECT_EQ(count, 99);
    EXPECT_EQ(Narrow(attributes[97].name, 3), "atd");
    EXPECT_EQ(Narrow(attributes[98].name, 3), "atf");  // the 150th
}

TEST_F(HtmlTokenizerTest, LongTextIsCutBeforeAReference) {
    // The reference takes up positions 32760 to 32767, across the place where long text has to be
    // cut. The first token therefore ends early, before the ampersand, and the reference stays
    // whole in the second.
    std::u16string source(32760, u'x');
    source += u"&eacute;yy";
    source += std::u16string(8000, u'z');
    const Tokens tokens = Tokenize(source, 0);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].size(), 32760u + 3);  // T"..."
    EXPECT_EQ(tokens[1].substr(0, 10), "T\"&eacute;");
}

TEST_F(HtmlTokenizerTest, WaitsInsteadOfCutting) {
    TokenPushback pushback;
    const std::u16string source = u"text<b";
    // more_data is true, so "<b" may still grow into a longer name. The text before it is handed
    // out, and then the tokenizer asks to wait.
    SourceSlice slice{source.data(), source.data() + source.size(), true};
    const char16_t* text;
    int length;
    int flags = 0;
    TokenAttribute attributes[HtmlTokenizer::kBufferEntries];
    EXPECT_EQ(HtmlTokenizer::NextTag(pushback, slice, text, length, attributes, flags, false, nullptr), kTokenText);
    EXPECT_EQ(HtmlTokenizer::NextTag(pushback, slice, text, length, attributes, flags, false, nullptr), kTokenWait);
    // The cursor stays on the "<", so the unfinished tag is read again from its start when more
    // source has come.
    EXPECT_EQ(slice.cursor, source.data() + 4);
    // While a script writes the document, text goes up to the end at once.
    const std::u16string written = u"abc";
    SourceSlice open{written.data(), written.data() + 3, true};
    EXPECT_EQ(HtmlTokenizer::NextTag(pushback, open, text, length, attributes, flags, true, nullptr), kTokenText);
    // A handed-back token comes first.
    pushback.PushImplied(kTagA | kEndTagBit | kPushbackOnlyBit);
    // The slice still holds the unfinished "<b", yet this call does not wait, as the handed-back
    // token needs no source. Its length is 0 because no text belongs to it.
    EXPECT_EQ(HtmlTokenizer::NextTag(pushback, slice, text, length, attributes, flags, false, nullptr),
              kTagA | kEndTagBit | kPushbackOnlyBit);
    EXPECT_EQ(length, 0);
}

// wanted is the element type with the end tag bit set, and rest is the number of characters that
// remain behind the cursor after the call.
struct RawCase {
    const char* name;
    std::u16string source;
    int wanted;
    bool more_data;
    int code;
    std::string text;
    int rest;
};

TEST_F(HtmlTokenizerTest, RawTextScanner) {
    // An unfinished end tag shows the two ways out: with more data to come the scanner waits and
    // leaves all 6 characters, otherwise it hands out "xy" and keeps back the 5 of "</scr". The
    // longer name "scripts" does not end a SCRIPT, nor does an end tag inside a comment.
    const RawCase cases[] = {
        {"end tag", u"a<b>c</script>d", kTagScript | kEndTagBit, false, kTagScript | kEndTagBit, "a<b>c", 1},
        {"end tag in a comment", u"<!-- </script> -->x</SCRIPT >", kTagScript | kEndTagBit, false,
         kTagScript | kEndTagBit, "<!-- </script> -->x", 0},
        {"longer name", u"x</scripts></script>", kTagScript | kEndTagBit, false, kTagScript | kEndTagBit,
         "x</scripts>", 0},
        {"waits with more data", u"x</scr", kTagScript | kEndTagBit, true, kTokenWait, "", 6},
        {"keeps back a partial tag", u"xy</scr", kTagScript | kEndTagBit, false, kTokenEndOfSlice, "xy", 5},
        {"runs to the end", u"no end here", kTagStyle | kEndTagBit, false, kTokenEndOfSlice, "no end here", 0},
        {"open comment waits", u"<!-- x", kTagStyle | kEndTagBit, true, kTokenWait, "", 6},
    };
    for (const RawCase& c : cases) {
        TokenPushback pushback;
        SourceSlice slice{c.source.data(), c.source.data() + c.source.size(), c.more_data};
        const char16_t* text = nullptr;
        int length = 0;
        const int code = RawTextScanner::FindEndTag(pushback, nullptr, c.wanted, slice, text, length, 0);
        EXPECT_EQ(code, c.code) << c.name;
        // When the scanner waits there is no text to compare, so just the code and the position
        // are checked.
        if (code != kTokenWait) {
            EXPECT_EQ(Narrow(text, length), c.text) << c.name;
        }
        EXPECT_EQ(c.source.data() + c.source.size() - slice.cursor, c.rest) << c.name;
    }
    TokenPushback pushback;
    const std::u16string source = u"abc</foo:bar>";
    // For an unknown element the text arguments work both ways: they bring in the name to look
    // for, with its slash, and take back the text found before the end tag.
    const char16_t* text = u"/bar";
    int length = 4;
    SourceSlice slice{source.data(), source.data() + source.size(), false};
    DocumentTree tree;
    const int foo = tree.LookupNamespace(u"foo", 3, nullptr, 0);
    // The namespace number goes into the last argument shifted left by 8 bits, so that
    // "</foo:bar>" is matched by prefix as well as by name.
    EXPECT_EQ(RawTextScanner::FindEndTag(pushback, &tree, kElementUnknown, slice, text, length, foo << 8),
              kElementUnknown | kEndTagBit);
    EXPECT_EQ(Narrow(text, length), "abc");
}

TEST_F(HtmlTokenizerTest, PlainText) {
    TokenPushback pushback;
    std::u16string source(40000, u'p');
    // The slice first shows just 100 of the 40000 characters and announces more, so the scanner
    // waits and leaves the cursor at the start. The slice is then widened in place.
    SourceSlice slice{source.data(), source.data() + 100, true};
    const char16_t* text;
    int length;
    EXPECT_EQ(ScanPlainText(pushback, slice, text, length), kTokenWait);
    slice.end = source.data() + source.size();
    slice.more_data = false;
    EXPECT_EQ(ScanPlainText(pushback, slice, text, length), kTokenText);
    // One token holds at most 32766 characters. The rest, 7234, comes with the next call, and
    // after that the slice is used up.
    EXPECT_EQ(length, 32766);
    EXPECT_EQ(ScanPlainText(pushback, slice, text, length), kTokenText);
    EXPECT_EQ(length, 40000 - 32766);
    EXPECT_EQ(ScanPlainText(pushback, slice, text, length), kTokenEndOfSlice);
}

}  // namespace
}  // namespace velka
