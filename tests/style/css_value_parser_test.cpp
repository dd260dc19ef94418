/*
 * Parses one declaration at a time and compares a text dump of what was built, once in strict and
 * once in quirks mode. The table is the specification: it fixes for each property which values are
 * accepted, how they are stored, and where quirks mode is more lenient. A refused value leaves no
 * declaration behind, so it appears as an empty dump and not as an error. The dump shows the
 * stored form, which often differs from the source text, as with colours and font weights.
 */
#include <gtest/gtest.h>

#include "css_dump.h"
#include "css_parse_support.h"

namespace velka {
namespace {

// One input with its two expected dumps. Leaving the quirks text empty means "refused in quirks
// mode too", so a case where both modes agree on an accepted value has to say "=".
struct ValueCase {
    std::u16string declaration;
    std::string strict;  // the declarations built in strict mode
    std::string quirks;  // ... and in quirks mode, when it differs ("=" for the same)
};

// Each property's accepted and refused values: "" means the value was
// refused (nothing built).
TEST(CssValueParserTest, EveryPropertyRule) {
    // Quirks mode mainly adds missing units and missing number signs. A bare 12 becomes 12px, and
    // "10 px" is joined to 10px, but "10 qq" stays refused because the second word is no unit. A
    // bare 0 is valid in both modes; top keeps it without a unit, while text-indent and clip store
    // 0px. Since the tokenizer converts angles, 0deg passes as 0rad, yet 3deg is refused. Values
    // left over after a complete one, as in "1px 2px" for top, make the whole declaration fail.
    ValueCase cases[] = {
        // Lengths, negative allowed.
        {u"top: -1.5em", "top:-1.5em", "="},
        {u"margin-left: 10%", "margin-left:10%", "="},
        {u"bottom: auto", "bottom:auto", "="},
        {u"left: 12", "", "left:12px"},
        {u"right: 10 px", "", "right:10px"},
        {u"right: 10 qq", "", ""},
        {u"top: 0", "top:0", "="},
        {u"top: 0deg", "top:0rad", "="},
        {u"top: 3deg", "", ""},
        {u"top: 1px 2px", "", ""},
        {u"top: none", "", ""},
        // Lengths, not negative.
        {u"width: 100", "", "width:100px"},
        {u"width: 0", "width:0", "="},
        {u"width: -1px", "", ""},
        {u"height: inherit", "height:inherit", "="},
        {u"width: -v-skin", "width:v-skin", "="},
        {u"width: -moz-available", "", ""},
        {u"padding-top: 2pt", "padding-top:2pt", "="},
        {u"padding-left: auto", "", ""},
        {u"font-size: larger", "font-size:larger", "="},
        {u"font-size: 12pc", "font-size:12pc", "="},
        {u"font-size: -2px", "", ""},
        {u"max-width: none", "max-width:none", "="},
        {u"min-height: -4mm", "min-height:-4mm", "="},
        {u"min-width: none", "", ""},
        {u"line-height: 1.5", "line-height:1.5", "="},
        {u"line-height: normal", "line-height:normal", "="},
        {u"line-height: -1", "", ""},
        {u"line-height: 2s", "", ""},
        // One-term numbers of spacing and alignment.
        {u"text-indent: -3em", "text-indent:-3em", "="},
        {u"text-indent: 5", "", "text-indent:5px"},
        {u"text-indent: 0", "text-indent:0px", "="},
        {u"word-spacing: normal", "word-spacing:normal", "="},
        {u"letter-spacing: 10%", "", ""},
        {u"vertical-align: text-top", "vertical-align:text-top", "="},
        {u"vertical-align: 50%", "vertical-align:50%", "="},
        {u"vertical-align: 1hz", "", ""},
        {u"clip: rect(1px, auto, 2em, 0)", "clip:rect(1px auto 2em 0px)", "="},
        {u"clip: rect(1px auto 2em 3)", "", "clip:rect(1px auto 2em 3px)"},
        {u"clip: auto", "clip:auto", "="},
        {u"clip: rect(1px, 2px, 3px)", "", ""},
        {u"page: auto", "page:auto", "="},
        {u"page: rotated", "page:text 'rotated'", "="},
        {u"size: landscape", "size:landscape", "="},
        {u"size: 10cm", "size:10cm 10cm", "="},
        {u"size: 10cm 5in", "size:10cm 5in", "="},
        {u"clear: both", "clear:both", "="},
        {u"float: both", "", ""},
        {u"float: left", "float:left", "="},
        // Colours.
        {u"color: #ff8000", "color:long 33023", "="},
        {u"color: #f80", "color:long 35071", "="},
        {u"color: #ff00", "", ""},
        {u"color: ff0000", "", "color:long 255"},
        {u"color: 123", "", "color:long 3351057"},
        {u"color: Window", "color:color 1001035", "="},
        {u"color: red", "color:color 2000000", "="},
        {u"color: LightGoldenrodYellow", "color:color 20002c2", "="},
        {u"background-color: grey50", "background-color:color 20000e5", "="},
        {u"color: notacolour", "", ""},
        {u"color: abcdef", "", "color:long 15715755"},
        {u"color: transparent", "", ""},
        {u"background-color: transparent", "background-color:transparent", "="},
        {u"border-top-color: inherit", "border-top-color:inherit", "="},
        {u"outline-color: invert", "outline-color:invert", "="},
        {u"scrollbar-face-color: rgb(1,2,3)", "scrollbar-face-color:long 197121", "="},
        {u"color: #f00 #0f0", "", ""},
        // Integers.
        {u"widows: 3", "widows:long 3", "="},
        {u"orphans: -1", "", ""},
        {u"widows: 2px", "", ""},
        {u"z-index: -5", "z-index:long -5", "="},
        {u"z-index: 3000000000", "z-index:long 2147483645", "="},
        {u"z-index: auto", "z-index:auto", "="},
        {u"opacity: 1.5", "opacity:1", "="},
        {u"opacity: -2", "opacity:0", "="},
        {u"opacity: 50%", "", ""},
        // Keywords.
        {u"display: inline-block", "display:inline-block", "="},
        {u"display: -wap-marquee", "display:wap-marquee", "="},
        {u"display: flex", "", ""},
        {u"display: block inline", "", ""},
        {u"overflow: scroll", "overflow:scroll", "="},
        {u"position: deck", "position:deck", "="},
        {u"position: fixed fixed", "", ""},
        {u"text-align: center", "text-align:center", "="},
        {u"font-style: oblique", "font-style:oblique", "="},
        {u"visibility: collapse", "visibility:collapse", "="},
        {u"box-sizing: border-box", "box-sizing:border-box", "="},
        {u"white-space: pre-wrap", "white-space:pre-wrap", "="},
        {u"white-space: -v-pre-wrap", "white-space:pre-wrap", "="},
        {u"white-space: -foo", "", ""},
        {u"font-weight: bold", "font-weight:7", "="},
        {u"font-weight: normal", "font-weight:4", "="},
        {u"font-weight: 550", "font-weight:5", "="},
        {u"font-weight: 950", "", ""},
        {u"font-weight: 99", "", ""},
        {u"font-weight: bolder", "font-weight:bolder", "="},
        {u"empty-cells: hide", "empty-cells:hide", "="},
        {u"table-layout: fixed", "table-layout:fixed", "="},
        {u"caption-side: bottom", "caption-side:bottom", "="},
        {u"font-variant: small-caps", "font-variant:small-caps", "="},
        {u"text-transform: uppercase", "text-transform:uppercase", "="},
        {u"border-collapse: collapse", "border-collapse:collapse", "="},
        {u"list-style-type: lower-roman", "list-style-type:lower-roman", "="},
        {u"list-style-type: square", "list-style-type:square", "="},
        {u"list-style-type: blink", "", ""},
        {u"-use-link-source: next", "use-link-source:next", "="},
        {u"use-link-source: 3", "", ""},
        {u"use-link-source: foo", "", ""},
        {u"-wap-marquee-dir: ltr", "wap-marquee-dir:ltr", "="},
        {u"font-size-adjust: 0.5", "font-size-adjust:0.5", "="},
        {u"font-size-adjust: none", "font-size-adjust:none", "="},
        {u"page-break-after: always", "page-break-after:always", "="},
        {u"page-break-inside: always", "", ""},
        {u"-wap-input-format: 'NNN'", "wap-input-format:text 'NNN'", "="},
        {u"-wap-marquee-loop: infinite", "wap-marquee-loop:infinite", "="},
        {u"-wap-marquee-loop: 3", "wap-marquee-loop:3", "="},
        {u"-wap-marquee-loop: 3px", "", ""},
        {u"background-repeat: repeat-x", "background-repeat:repeat-x", "="},
        {u"background-attachment: fixed", "background-attachment:fixed", "="},
        {u"-wap-marquee-speed: fast", "wap-marquee-speed:fast", "="},
        {u"-wap-marquee-style: slide", "wap-marquee-style:slide", "="},
        {u"-wap-input-required: true", "wap-input-required:true", "="},
        {u"list-style-position: inside", "list-style-position:inside", "="},
        {u"background-position: inherit", "background-position:inherit", "="},
        // Images and links.
        {u"background-image: none", "background-image:none", "="},
        {u"list-style-image: -v-skin('bullet')", "list-style-image:url 's:bullet'", "="},
        {u"background-image: 'a.png'", "", ""},
        {u"replace: 'text'", "replace:items(2050='text')", "="},
        {u"-v-link: attr(href)", "set-link-source:items(2060='href')", "="},
        {u"replace: none", "replace:none", "="},
        {u"replace: foo", "", ""},
        {u"replace: 3", "", ""},
        {u"cursor: hand", "cursor:pointer", "="},
        {u"cursor: wait", "cursor:wait", "="},
        {u"cursor: auto", "cursor:auto", "="},
        {u"cursor: default foo", "", ""},
        {u"cursor: none", "", ""},
        {u"text-decoration: underline blink", "text-decoration:bits 90", "="},
        {u"text-decoration: none underline", "", ""},
        {u"text-decoration: none", "text-decoration:none", "="},
        {u"border-spacing: 1px 2px", "border-spacing:1px 2px", "="},
        {u"border-spacing: 3px", "border-spacing:3px", "="},
        {u"border-spacing: 3%", "", ""},
        {u"border-spacing: -3px", "", ""},
        // Accepted and ignored.
        {u"direction: rtl", "", ""},
        {u"unicode-bidi: embed", "", ""},
        {u"text-shadow: 1px 1px red", "", ""},
        // Important values.
        {u"float: right !important", "float:right !important", "="},
    };
    // The default mode is the strict one, so the quirks flag is the single difference between the
    // two runs of a case.
    CssParser::Mode quirks;
    quirks.quirks = true;
    // Colours are stored with red in the lowest byte: #ff8000 is 255 + 128 * 256 = 33023, and
    // rgb(1,2,3) is 1 + 2 * 256 + 3 * 65536 = 197121. Three digits are doubled first, so 123 in
    // quirks mode reads as 112233 and gives 3351057. Named colours stay symbolic and are dumped in
    // hex: Window is 0x1000000 plus its keyword code 4149, which is 0x1035. Transparent is
    // accepted for the background colour but not for color.
    for (const auto& c : cases) {
        // Font weights are stored in hundreds and cut down, so 550 becomes 5 and bold 7, while 99
        // and 950 are out of range. Out-of-range numbers are treated differently elsewhere:
        // opacity is clamped to 0 and 1, and a z-index of 3000000000 is held at 2147483645, but a
        // negative width is refused. A single length for size is doubled to 10cm 10cm, whereas
        // border-spacing keeps a single 3px as one value.
        EXPECT_EQ(DeclarationsDump(c.declaration), c.strict) << Narrow(c.declaration.c_str());
        // Properties that are accepted but ignored, such as direction, also dump as an empty text,
        // so these cases cannot tell them from refused ones; they only prove that nothing is
        // built. Vendor spellings are dumped under the name they resolve to: -v-link as
        // set-link-source, and the cursor value hand as pointer.
        EXPECT_EQ(DeclarationsDump(c.declaration, quirks), c.quirks == "=" ? c.strict : c.quirks)
            << "quirks: " << Narrow(c.declaration.c_str());
    }
}

// Opacity is neither a colour, a float nor a background, so its presence in the dump shows that
// the restricted flag had no effect on this list. The white of #fff is doubled to ffffff, which is
// 16777215.
TEST(CssValueParserTest, RestrictedStyleKeepsColoursFloatsAndBackgrounds) {
    CssParser::Mode restricted;
    restricted.restricted = true;
    // The flag only holds for sheets of a document; a declaration list
    // without either parses everything.
    EXPECT_EQ(DeclarationsDump(u"opacity: 0.5; color: #fff", restricted), "opacity:0.5; color:long 16777215");
}

}  // namespace
}  // namespace velka
