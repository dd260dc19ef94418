/*
 * Tables of markup and the tree it must give, grouped by the rule they test. A case has a name,
 * the source and the expected dump, where two spaces of indent mean one level. A star marks an
 * element the source has no tag for, and ~"x" names the leaf an element is linked to, the last one
 * it covers. Each list is built at its first call and lives to the end of the program, so the
 * references stay valid.
 */
#include "tree_builder_fixtures.h"

namespace velka {

// A new P or a block ends an open P, found by a search up through the open elements. In
// "<p>a<span>b<div>c" the DIV lies under the SPAN in the tree, but the P is linked to "b" and so
// does not cover "c". BUTTON itself ends the P and becomes its sibling, whereas OBJECT stays
// inside: its DIV leaves the outer P open and "d" is again in that P.
const std::vector<TreeCase>& ImpliedAndClosedElementsCases() {
    // The later cases are about repair. Text after the end tags of BODY and HTML still goes into
    // the BODY, a lone end tag of BR makes a BR, a second BODY adds no element, and an end tag of
    // H3 closes an H1. An ignored end tag still splits the text around it into two leaves, "a" and
    // "b". PRE drops the line end right after its tag.
    static const std::vector<TreeCase> cases = {
        {"P inside P", u"<p>one<p>two", "html*\n  body*\n    p\n      \"one\"\n    p\n      \"two\"\n"},
        {"DIV ends P", u"<p>a<div>b</div>", "html*\n  body*\n    p\n      \"a\"\n    div\n      \"b\"\n"},
        // The search for the P passes the open SPAN; the P then ends
        // together with it, as a block end tag inside inline content does.
        {"DIV inside an inline element of a P", u"<p>a<span>b<div>c",
         "html*\n  body*\n    p ~\"b\"\n      \"a\"\n      span\n        \"b\"\n        div\n          \"c\"\n"},
        // The Q is not inline: the P and the Q end, and the DIV that ended
        // them follows the P.
        {"DIV inside a block element of a P", u"<p>a<q>b<div>c",
         "html*\n  body*\n    p\n      \"a\"\n      q\n        \"b\"\n    div\n      \"c\"\n"},
        {"DIV inside a block element inside an inline element of a P", u"<p>a<label>b<q>c<div>d",
         "html*\n  body*\n    p ~\"c\"\n      \"a\"\n      label\n        \"b\"\n        q\n          \"c\"\n"
         "        div\n          \"d\"\n"},
        {"LI ends a P across a block element", u"<ul><li><p>a<q>b<li>c</ul>",
         "html*\n  body*\n    ul\n      li\n        p\n          \"a\"\n          q\n            \"b\"\n      li\n"
         "        \"c\"\n"},
        {"DIV after a closed inline element ends P", u"<p>a<span>b</span><div>c",
         "html*\n  body*\n    p\n      \"a\"\n      span\n        \"b\"\n    div\n      \"c\"\n"},
        {"BUTTON bounds the search for P", u"<p>a<button>b<div>c</div></button>d",
         "html*\n  body*\n    p\n      \"a\"\n    button\n      \"b\"\n      div\n        \"c\"\n    \"d\"\n"},
        {"OBJECT bounds the search for P", u"<p>a<object><span>b<div>c</div></span></object>d",
         "html*\n  body*\n    p\n      \"a\"\n      object\n        span\n          \"b\"\n          div\n            \"c\"\n"
         "      \"d\"\n"},
        {"list items", u"<ul><li>a<li>b<ul><li>c</ul>d</ul>",
         "html*\n  body*\n    ul\n      li\n        \"a\"\n      li\n        \"b\"\n        ul\n          li\n"
         "            \"c\"\n        \"d\"\n"},
        {"definition lists", u"<dl><dt>t<dd>d<dt>u</dl>",
         "html*\n  body*\n    dl\n      dt\n        \"t\"\n      dd\n        \"d\"\n      dt\n        \"u\"\n"},
        {"head and body", u"<html><head><title>T</title><meta name=x></head><body>b</body></html>",
         "html\n  head\n    title\n      \"T\"\n    meta\n  body\n    \"b\"\n"},
        {"text in head ends it", u"<head><title>T</title>text",
         "html*\n  head\n    title\n      \"T\"\n  body*\n    \"text\"\n"},
        {"end tags of BR, BODY and HTML", u"a</br></body></html>b", "html*\n  body*\n    \"a\"\n    br\n    \"b\"\n"},
        {"heading end tags match any heading", u"<h1>a</h3>b", "html*\n  body*\n    h1\n      \"a\"\n    \"b\"\n"},
        {"second BODY adds attributes", u"<body text=red>a<body text=blue bgcolor=white>b",
         "html*\n  body\n    \"a\"\n    \"b\"\n"},
        {"byte-order mark dropped", u"\ufeff<p>x", "html*\n  body*\n    p\n      \"x\"\n"},
        {"comments at the root", u"<!-- c --><html>x", "<!-- c -->\nhtml\n  body*\n    \"x\"\n"},
        {"white space collapses", u"<p>a  \n b", "html*\n  body*\n    p\n      \"a b \"\n"},
        {"PRE keeps white space", u"<pre>\na  b<b> c  d</b></pre>",
         "html*\n  body*\n    pre\n      \"a  b\"\n      b\n        \" c  d\"\n"},
        {"unknown elements", u"<foo>x</FOO>y", "html*\n  body*\n    ?foo\n      \"x\"\n    \"y\"\n"},
        {"unmatched end tag ignored", u"<p>a</span>b", "html*\n  body*\n    p\n      \"a\"\n      \"b\"\n"},
    };
    return cases;
}

// HREF decides whether an A can hold blocks: without it the DIV ends the A and becomes its
// sibling, with it the DIV goes inside. A second A ends the first in either form shown here, so
// anchors do not nest.
const std::vector<TreeCase>& AnchorsCases() {
    static const std::vector<TreeCase> cases = {
        {"DIV ends an A without HREF", u"<a name=n>x<div>y</div>",
         "html*\n  body*\n    a\n      \"x\"\n    div\n      \"y\"\n"},
        {"DIV stays in an A with HREF", u"<a href=u>x<div>y</div></a>",
         "html*\n  body*\n    a\n      \"x\"\n      div\n        \"y\"\n"},
        {"A inside A", u"<a href=1>x<a href=2>y", "html*\n  body*\n    a\n      \"x\"\n    a\n      \"y\"\n"},
    };
    return cases;
}

const std::vector<TreeCase>& MisnestedFormattingCases() {
    static const std::vector<TreeCase> cases = {
        {"B and I out of order", u"<b>1<i>2</b>3</i>4",
         "html*\n  body*\n    b ~\"2\"\n      \"1\"\n      i\n        \"2\"\n        \"3\"\n    \"4\"\n"},
        // The FONT ends with the P that its end tag was met in.
        {"FONT across blocks", u"<font color=red><p>a</font><p>b",
         "html*\n  body*\n    font ~\"a\"\n      p\n        \"a\"\n    p\n      \"b\"\n"},
        // The DIV ends together with the B that was open at its end tag.
        {"block end tag inside inline", u"<div><b>x</div>y",
         "html*\n  body*\n    div ~\"x\"\n      b\n        \"x\"\n        \"y\"\n"},
    };
    return cases;
}

// Missing structure is made up: a TD straight in a TABLE gets a TBODY and a TR. Text or a FORM
// between the rows goes into an implied CAPTION, so the INPUT in the cell is no child of its FORM.
// A TABLE inside a TR ends the outer table, but one inside a cell nests. End tags do not reach
// across: inside the cell the end tag of B is passed over, and "z" after the table is still in the
// B.
const std::vector<TreeCase>& TablesCases() {
    static const std::vector<TreeCase> cases = {
        {"cell directly in TABLE", u"<table><td>x</table>",
         "html*\n  body*\n    table\n      tbody*\n        tr*\n          td\n            \"x\"\n"},
        {"stray text goes into an implied CAPTION", u"<table>stray<tr><td>1</table>",
         "html*\n  body*\n    table\n      caption*\n        \"stray\"\n      tbody*\n        tr\n          td\n"
         "            \"1\"\n"},
        {"cells end each other", u"<table><tr><td>1<td>2<tr><td>3</table>",
         "html*\n  body*\n    table\n      tbody*\n        tr\n          td\n            \"1\"\n          td\n"
         "            \"2\"\n        tr\n          td\n            \"3\"\n"},
        {"TD without TABLE is ignored", u"<p>a<td>b", "html*\n  body*\n    p\n      \"a\"\n      \"b\"\n"},
        {"table in a table's structure", u"<table><tr><table>x",
         "html*\n  body*\n    table\n      tbody*\n        tr\n    table\n      caption*\n        \"x\"\n"},
        {"table in a cell nests", u"<table><td><table><td>in</table>out</table>",
         "html*\n  body*\n    table\n      tbody*\n        tr*\n          td\n            table\n              tbody*\n"
         "                tr*\n                  td\n                    \"in\"\n            \"out\"\n"},
        {"FORM in a table", u"<table><form><tr><td><input name=a></td></tr></form></table>",
         "html*\n  body*\n    table\n      caption*\n        form\n      tbody*\n        tr\n          td\n"
         "            input\n"},
        {"end tag of TR inside a cell is ignored", u"<table><tr><td>a</tr>b</td></table>",
         "html*\n  body*\n    table\n      tbody*\n        tr\n          td\n            \"a\"\n            \"b\"\n"},
        {"B does not close across a table", u"<b><table><td>x</b>y</table>z",
         "html*\n  body*\n    b\n      table\n        tbody*\n          tr*\n            td\n              \"x\"\n              \"y\"\n"
         "      \"z\"\n"},
    };
    return cases;
}

// Content that does not fit is dropped or ends what is open. Text straight in a SELECT is lost, an
// INPUT ends a SELECT but is left out of a BUTTON, and a nested FORM tag is skipped. An A inside a
// SELECT vanishes with its text, and its end tag leaves the outer A open, so "c" is still in it.
const std::vector<TreeCase>& FormsAndSelectsCases() {
    // OBJECT and TABLE limit the search for an open P: a P or DIV inside them leaves the outer P
    // open, and "b" returns to it afterwards. In TEXTAREA tags are plain text, but character
    // references are resolved.
    static const std::vector<TreeCase> cases = {
        {"options", u"<select>junk<option>a<option>b</select>c",
         "html*\n  body*\n    select\n      option\n        \"a\"\n      option\n        \"b\"\n    \"c\"\n"},
        {"INPUT ends a SELECT", u"<select><option>a<input>",
         "html*\n  body*\n    select\n      option\n        \"a\"\n    input\n"},
        {"button in button", u"<button>a<button>b", "html*\n  body*\n    button\n      \"a\"\n    button\n      \"b\"\n"},
        {"input in button is ignored", u"<button>a<input>b</button>", "html*\n  body*\n    button\n      \"a\"\n      \"b\"\n"},
        {"form in form is skipped", u"<form><form>x</form>", "html*\n  body*\n    form\n      \"x\"\n"},
        {"anchor in a select inside an anchor", u"<a href=x><select><a>b</a></select>c",
         "html*\n  body*\n    a\n      select\n      \"c\"\n"},
        {"paragraph in an object inside a paragraph", u"<p><object><p>a</object>b",
         "html*\n  body*\n    p\n      object\n        p\n          \"a\"\n      \"b\"\n"},
        {"division in an object inside a paragraph", u"<p><object><div>a</div></object>b",
         "html*\n  body*\n    p\n      object\n        div\n          \"a\"\n      \"b\"\n"},
        {"paragraph in a table inside a paragraph", u"<p><table><p>a</table>b",
         "html*\n  body*\n    p\n      table\n        caption*\n          p\n            \"a\"\n      \"b\"\n"},
        {"textarea is raw text", u"<textarea>a <b> &amp;</textarea>",
         "html*\n  body*\n    textarea\n      \"a <b> &\"\n"},
    };
    return cases;
}

// A FRAMESET takes the place of the BODY, so none is implied. XMP, PLAINTEXT and CDATA keep
// "&amp;" as written, unlike TEXTAREA above, and PLAINTEXT runs to the end of the source. A TITLE
// without an end tag stays empty, and its text is read again as BODY content.
const std::vector<TreeCase>& FramesAndRawTextCases() {
    static const std::vector<TreeCase> cases = {
        {"nested frames", u"<frameset cols=*,*><frame src=a><frameset rows=*,*><frame src=b><frame src=c></frameset>"
                          u"<noframes>no frames</noframes></frameset>",
         "html*\n  frameset\n    frame\n    frameset\n      frame\n      frame\n    noframes\n"},
        {"script content is not markup", u"<script>if (a<b) x='</p>';</script>p",
         "html*\n  script\n  body*\n    \"p\"\n"},
        {"unclosed title ends empty", u"<title>abc", "html*\n  title\n  body*\n    \"abc\"\n"},
        {"xmp", u"<xmp><b>&amp;</xmp>", "html*\n  body*\n    xmp\n      \"<b>&amp;\"\n"},
        {"plaintext", u"<plaintext><b>&amp;", "html*\n  body*\n    plaintext\n      \"<b>&amp;\"\n"},
        {"cdata", u"<p><![CDATA[a&amp;]]>", "html*\n  body*\n    p\n      \"a&amp;\"\n"},
    };
    return cases;
}

std::vector<TreeCase> AllTreeCases() {
    std::vector<TreeCase> all;
    // Each function is called twice, for begin and for end, which works because it returns a
    // reference to its one static list. Were it to return by value, the two iterators would belong
    // to different vectors.
    all.insert(all.end(), ImpliedAndClosedElementsCases().begin(), ImpliedAndClosedElementsCases().end());
    all.insert(all.end(), AnchorsCases().begin(), AnchorsCases().end());
    all.insert(all.end(), MisnestedFormattingCases().begin(), MisnestedFormattingCases().end());
    all.insert(all.end(), TablesCases().begin(), TablesCases().end());
    all.insert(all.end(), FormsAndSelectsCases().begin(), FormsAndSelectsCases().end());
    all.insert(all.end(), FramesAndRawTextCases().begin(), FramesAndRawTextCases().end());
    return all;
}

}  // namespace velka
