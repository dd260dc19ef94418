// The DOM conformance measure: rows of short scripts run in a loaded page,
// each on a fresh copy of the same small tree, with the answers they must
// give, grouped by the DOM interface they exercise. Each group runs in a
// page of its own (shown by the program itself, headless); the page
// reports how many rows gave another answer, and which, through the
// program's script-error report.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "launcher_run.h"
#include "platform_fixture.h"

namespace {

// Pairs one script with the exact text its value must have. PageOf writes both strings into the
// group's page as JavaScript literals; there the script is evaluated against a newly built tree,
// its value is turned into a string, and the two texts are compared strictly. Both members are
// plain pointers with no ownership, which works because the table fills them with string literals
// that live as long as the program. Both must be set: a row written with one literal would leave
// expected null, and Quoted reads through it without a check.
struct Row {
    // The value of the script is that of its last expression statement, as eval defines it, so no
    // return is written. That is why the rows for refused calls end in 'none' inside the try and
    // e.code inside the catch: whichever branch runs last supplies the answer, and a call that
    // wrongly succeeds answers none instead of a number. The adjacent literals of a long script
    // join with nothing between them, so each piece must carry its own blanks and semicolons.
    const char* script;
    // This is the value after String() has been applied, so null, true and 3 are written as the
    // words null, true and 3, and an array is joined with commas. A row can therefore not tell the
    // number 5 from the text 5 unless it asks for the type itself, as the row expecting 5number5
    // does. Numbers added to text simply run together: in the row answering 22, the first 2 is the
    // length of the list and the second is the text of its first item.
    const char* expected;
};

// One page's worth of rows. The group is the unit that is run, timed and reported: its rows share
// one document and one launcher process, while different groups share neither, so state left on a
// document or window can reach later rows of the same group but no other group.
struct Group {
    // The name is used in several places and has to suit them all. It is the page's title (a row
    // of the HTMLDocument group expects to read that very name back), the stem of the group's file
    // names, part of a shell command inside single quotes, and part of a JavaScript string inside
    // single quotes. A blank is fine, as in Wrapper lifetime, but an apostrophe or a slash is not.
    // Names must also differ from each other, since groups run side by side and would otherwise
    // write the same files.
    const char* interface;
    // Rows run in this order in one document. The fixture tree is replaced before each row, and
    // listeners or properties put on it go with it, but whatever a row does to the document, the
    // body or the window stays. Rows that touch those undo it themselves: the bgColor row puts the
    // old colour back, the title row restores the old text, and the rows that listen on document
    // or window remove their listeners. A new row has to do the same or it may change the answers
    // of the rows after it.
    std::vector<Row> rows;
};

// The form the rows of the form groups build first (named g, in f): a
// text input q, a checkbox c, a select s of two options (the second
// selected), a textarea t and a button go.
#define FORM_FIXTURE                                                                                       \
    "fix.innerHTML = '<form name=g><input name=q value=start><input type=checkbox name=c><select name=s>" \
    "<option value=a>A<option value=b selected>B</select><textarea name=t>hello</textarea>"               \
    "<button name=go>Go</button></form>'; var f = document.g;"

// The fixture each row starts from: <div id="fix"><p id="a">alpha</p>
// <p id="b" name="b">beta <i>bold</i></p><ul id="l"><li>1<li>2<li>3</ul>
// </div>, built again before every row; $ finds by id.
const std::vector<Group>& Groups() {
    // The table is built on the first call and kept for the whole run. FORM_FIXTURE stands in
    // front of a row's own literal without a comma, so the two become one script and f is ready
    // when the row's part begins. Many answers follow from counting the fixture: fix has 3
    // children but 7 descendants, namely two paragraphs, the I, the list and its 3 items. The row
    // answering 31 shows a live list at work: moving the last item before item 0 gives 3,1,2,
    // moving the last before item 1 gives 3,2,1, so the ends read 3 and 1.
    static const std::vector<Group> groups = {
        {"Node",
         {
             {"fix.nodeType + ' ' + fix.nodeName", "1 DIV"},
             {"document.documentElement.parentNode === document", "true"},
             {"document.createElement('div').parentNode", "null"},
             {"$('a') === fix.firstChild && $('a').nextSibling === $('b') && $('l').previousSibling === "
              "$('b')",
              "true"},
             {"fix.childNodes === fix.childNodes", "true"},
             {"var c = fix.childNodes; var n = c.length; fix.appendChild(document.createElement('hr')); n + "
              "' ' + c.length",
              "3 4"},
             {"var a = $('a'); fix.appendChild(a); (fix.lastChild === a) + ' ' + fix.childNodes.length",
              "true 3"},
             {"try { $('l').appendChild(fix); 'none' } catch (e) { e.code }", "3"},
             {"try { fix.appendChild(fix); 'none' } catch (e) { e.code }", "3"},
             {"try { fix.insertBefore(document.createElement('i'), $('l').firstChild); 'none' } catch (e) { "
              "e.code }",
              "8"},
             {"try { document.appendChild(document.createElement('div')); 'none' } catch (e) { e.code }",
              "3"},
             {"try { document.appendChild(document.createTextNode('t')); 'none' } catch (e) { e.code }", "3"},
             {"var c = document.appendChild(document.createComment('c')); var ok = document.lastChild === c; "
              "document.removeChild(c); ok",
              "true"},
             {"try { fix.replaceChild($('a'), $('a')); 'none' } catch (e) { e.code }", "3"},
             {"var o = fix.replaceChild(document.createElement('hr'), $('a')); o.getAttribute('id') + ' ' + "
              "o.parentNode + ' ' + "
              "fix.firstChild.nodeName",
              "a null HR"},
             {"try { fix.removeChild($('l').firstChild); 'none' } catch (e) { e.code }", "8"},
             {"var r = fix.removeChild($('b')); (r.parentNode === null) + ' ' + r.getAttribute('id') + ' ' + "
              "fix.childNodes.length",
              "true b 2"},
             {"fix.insertBefore($('l'), $('a')); fix.firstChild.getAttribute('id') + "
              "fix.lastChild.getAttribute('id')",
              "lb"},
             {"fix.hasChildNodes() + ' ' + document.createElement('p').hasChildNodes()", "true false"},
             {"$('b').cloneNode(false).childNodes.length + ' ' + $('b').cloneNode(true).childNodes.length + "
              "' ' + "
              "$('b').cloneNode(true).getAttribute('id')",
              "0 2 b"},
             {"try { document.cloneNode(true); 'none' } catch (e) { e.code }", "9"},
             {"var p = document.createElement('p'); p.appendChild(document.createTextNode('a'));"
              "p.appendChild(document.createTextNode('')); p.appendChild(document.createTextNode('b')); "
              "p.normalize();"
              "p.childNodes.length + ' ' + p.firstChild.data",
              "1 ab"},
             {"fix.nodeValue = 'x'; fix.nodeValue", "null"},
             {"try { fix.nodeType = 5; 'none' } catch (e) { e.code }", "7"},
             {"fix.ownerDocument === document", "true"},
             {"fix.isSupported('Core', '2.0') + ' ' + fix.isSupported('Core', '1.0')", "true false"},
             {"fix.hasAttributes() + ' ' + document.createElement('p').hasAttributes()", "true false"},
             {"fix.foo = 7; var l = $('l'); l.bar = 8; fix.removeChild(l); l = null; fix.foo", "7"},
             {"var s = $('l'); var li = s.firstChild; fix.removeChild(s); s = null; li.parentNode.nodeName + "
              "li.parentNode.childNodes.length",
              "UL3"},
         }},
        {"NodeList",
         {
             {"$('l').childNodes.length + ' ' + $('l').childNodes.item(1).firstChild.data", "3 2"},
             {"$('l').childNodes.item(5) + ' ' + $('l').childNodes[1].nodeName", "null LI"},
             {"var ps = fix.getElementsByTagName('p'); var n = ps.length; "
              "fix.appendChild(document.createElement('p'));"
              "n + ' ' + ps.length",
              "2 3"},
             {"var lis = fix.getElementsByTagName('li'); $('l').removeChild(lis[0]); lis.length + "
              "lis[0].firstChild.data",
              "22"},
             {"fix.getElementsByTagName('*').length + ' ' + document.getElementsByTagName('ul').length",
              "7 1"},
             {"var l = $('l').childNodes; try { l.length = 9; 'none' } catch (e) { e.code }", "7"},
             {"var c = fix.childNodes; var s = ''; for (var i = 0; i < c.length; i++) s += c[i].nodeName; s",
              "PPUL"},
             {"var lis = $('l').childNodes; var n = lis.length; for (var i = 0; i < n - 1; i++) "
              "$('l').insertBefore(lis[n - 1], lis[i]); lis[0].firstChild.data + lis[2].firstChild.data",
              "31"},
             // Collections by name: two elements of one name answer a
             // collection of both, the same object on every read.
             {"var x = fix.appendChild(document.createElement('i')); x.setAttribute('id', 'x');"
              "var y = $('l').appendChild(document.createElement('b')); y.setAttribute('id', 'x');"
              "var c = fix.all.x; c.length + ' ' + (fix.all.x === c) + ' ' + c[1].nodeName",
              "2 true I"},
             {"fix.all.item('1').nodeName + ' ' + fix.all(1).nodeName + ' ' + fix.all('b').nodeName + ' ' + "
              "fix.all.namedItem('nothing')",
              "P P P null"},
             {"var c = fix.children; var n = c.length; fix.appendChild(text('t')); fix.appendChild("
              "document.createElement('hr')); n + ' ' + c.length + ' ' + fix.childNodes.length",
              "3 4 5"},
         }},
        {"NamedNodeMap",
         {
             {"$('b').attributes.length", "2"},
             {"fix.attributes === fix.attributes", "true"},
             {"var m = fix.attributes; var n = m.length; fix.setAttribute('title', 't'); m.length - n", "1"},
             {"fix.attributes.item(fix.attributes.length)", "null"},
             {"fix.setAttributeNS('http://x/ns', 'p:n', 'w'); var r = fix.attributes.removeNamedItemNS('http://x/ns',"
              " 'n'); r.value + ' ' + fix.hasAttributeNS('http://x/ns', 'n') + ' ' +"
              " fix.attributes.removeNamedItemNS('http://x/ns', 'n')",
              "w false null"},
             {"fix.attributes.getNamedItem('id').value + ' ' + fix.attributes.item(0).name", "fix id"},
             {"fix.attributes.removeNamedItem('nothing')", "null"},
             {"try { fix.attributes.setNamedItem(document.createTextNode('x')); 'none' } catch (e) { e.code "
              "}",
              "8"},
             {"var r = $('b').attributes.removeNamedItem('name'); r.value + ' ' + "
              "$('b').hasAttribute('name')",
              "b false"},
             {"var at = document.createAttribute('title'); at.value = 'v'; fix.attributes.setNamedItem(at);"
              "fix.getAttribute('title')",
              "v"},
         }},
        {"Document",
         {
             {"document.nodeType + ' ' + document.nodeName + ' ' + document.documentElement.nodeName",
              "9 #document HTML"},
             {"document.getElementById('nothing')", "null"},
             {"var x = document.createElement('i'); x.setAttribute('id', 'a'); fix.appendChild(x);"
              "document.getElementById('a') === fix.firstChild",
              "true"},
             {"var n = document.createElement('a'); n.setAttribute('name', 'zz'); var m = "
              "document.createElement('b');"
              "m.setAttribute('id', 'zz'); fix.appendChild(n); fix.appendChild(m); "
              "document.getElementById('zz').nodeName",
              "A"},
             {"document.createTextNode('hi').data + ' ' + document.createComment('c').nodeName",
              "hi #comment"},
             {"try { document.createElementNS(null, 'a:b'); 'none' } catch (e) { e.code }", "14"},
             {"document.createElementNS(null, 'b').nodeName", "B"},
             {"var c = document.importNode(fix, true); (c.parentNode === null) + ' ' + c.childNodes.length",
              "true 3"},
             {"try { document.importNode(document, false); 'none' } catch (e) { e.code }", "9"},
             {"document.createAttribute('x').specified", "true"},
             {"document.doctype.name + ' ' + document.doctype.nodeType", "HTML 10"},
             {"document.implementation === document.implementation", "true"},
             {"document.getElementsByTagName('li').length + ' ' + document.getElementsByTagName('LI').length",
              "3 3"},
             {"document.firstChild === document.documentElement", "true"},
         }},
        {"DocumentFragment",
         {
             {"var f = document.createDocumentFragment(); f.appendChild(document.createElement('a'));"
              "f.appendChild(document.createElement('b')); var r = fix.appendChild(f);"
              "(r === f) + ' ' + f.childNodes.length + ' ' + fix.lastChild.nodeName + ' ' + "
              "fix.lastChild.previousSibling.nodeName",
              "true 0 B A"},
             {"document.createDocumentFragment().nodeName + ' ' + document.createDocumentFragment().nodeType",
              "#document-fragment 11"},
             {"var f = document.createDocumentFragment(); var a = "
              "f.appendChild(document.createElement('a')); a.parentNode === f",
              "true"},
             {"var f = document.createDocumentFragment(); f.appendChild(document.createElement('a'));"
              "f.cloneNode(true).childNodes.length + ' ' + f.cloneNode(false).childNodes.length",
              "1 0"},
             {"var f = document.createDocumentFragment(); f.appendChild($('a')); f.appendChild($('b'));"
              "fix.insertBefore(f, $('l')); fix.childNodes.length + fix.firstChild.getAttribute('id')",
              "3a"},
         }},
        {"DOMImplementation",
         {
             {"var i = document.implementation; [i.hasFeature('core', '1.0'), i.hasFeature('Core', '2.0'), "
              "i.hasFeature('XML'), i.hasFeature('HTML', '3.0'), i.hasFeature('SVG')].join()",
              "false,true,true,false,false"},
             {"var d = document.implementation.createDocument(null, 'root', null);"
              "d.documentElement.nodeName + ' ' + d.readyState + ' ' + (d.documentElement.parentNode === d)",
              "root complete true"},
             {"var t = document.implementation.createDocumentType('html', 'p', 's'); t.name + t.publicId + "
              "t.systemId",
              "htmlps"},
             {"var t = document.implementation.createDocumentType('r', '', '');"
              "var d = document.implementation.createDocument(null, 'r', t); (d.doctype === t) + ' ' + "
              "(t.ownerDocument === d)",
              "true true"},
             {"try { document.implementation.createDocument(null, 'a:b', null); 'none' } catch (e) { e.code "
              "}",
              "14"},
             {"var d = document.implementation.createHTMLDocument('T'); [d.title, d.body.nodeName,"
              " d.documentElement.childNodes.length, d.getElementsByTagName('title')[0].firstChild.data,"
              " d.body.ownerDocument === d].join()",
              "T,BODY,2,T,true"},
         }},
        {"Element",
         {
             {"fix.tagName + ' ' + $('l').tagName", "DIV UL"},
             {"'[' + fix.getAttribute('nothing') + ']'", "[]"},
             // The NS forms find an attribute by its namespace and local
             // name.
             {"fix.setAttributeNS('http://x/ns', 'p:k', 'v'); [fix.getAttributeNS('http://x/ns', 'k'),"
              " fix.hasAttributeNS('http://x/ns', 'k'), fix.hasAttributeNS('http://x/ns', 'z'),"
              " fix.getAttributeNodeNS('http://x/ns', 'k').localName].join()",
              "v,true,false,k"},
             {"fix.setAttributeNS('http://x/ns', 'p:k', 'v'); fix.removeAttributeNS('http://x/ns', 'k');"
              " fix.hasAttributeNS('http://x/ns', 'k') + ' [' + fix.getAttributeNS('http://x/ns', 'k') + ']'",
              "false []"},
             {"fix.setAttribute('title', 'T'); fix.getAttribute('title') + ' ' + fix.hasAttribute('title') + "
              "' ' + "
              "fix.getAttribute('TITLE')",
              "T true T"},
             {"fix.setAttribute('title', 'old'); var at = fix.getAttributeNode('title'); "
              "fix.removeAttribute('title');"
              "at.value + ' ' + at.ownerElement + ' ' + fix.hasAttribute('title')",
              "old null false"},
             {"fix.setAttribute('title', 't'); var at = fix.getAttributeNode('title');"
              "try { $('l').setAttributeNode(at); 'none' } catch (e) { e.code }",
              "10"},
             {"var d = document.implementation.createDocument(null, 'r', null);"
              "try { fix.setAttributeNode(d.createAttribute('x')); 'none' } catch (e) { e.code }",
              "4"},
             {"fix.setAttribute('title', 't'); var at = fix.getAttributeNode('title'); "
              "fix.setAttributeNode(at) === at",
              "true"},
             {"var at = document.createAttribute('lang'); at.value = 'fr'; var r = fix.setAttributeNode(at);"
              "r + ' ' + fix.getAttribute('lang') + ' ' + (at.ownerElement === fix)",
              "null fr true"},
             {"fix.setAttribute('title', 't'); delete fix.title; fix.hasAttribute('title')", "false"},
             {"fix.getElementsByTagName('li').length + ' ' + fix.getElementsByTagName('I').length", "3 1"},
             {"fix.contains($('l').firstChild) + ' ' + $('l').contains(fix)", "true false"},
             {"typeof fix.scrollIntoView(true)", "undefined"},
             {"fix.children.length + ' ' + $('b').children.length + ' ' + $('b').childNodes.length", "3 1 2"},
             {"try { fix.tagName = 'x'; 'none' } catch (e) { e.code }", "7"},
             {"fix.offsetWidth > 0 && fix.offsetHeight > 0", "true"},
             {"var h = fix.offsetHeight; fix.appendChild(document.createElement('p')).appendChild("
              "document.createTextNode('more')); fix.offsetHeight > h",
              "true"},
             {"fix.all.length + ' ' + fix.all.a.getAttribute('id')", "7 a"},
         }},
        {"Attr",
         {
             {"var at = fix.getAttributeNode('id'); at.nodeType + ' ' + at.name + ' ' + at.value + ' ' + "
              "at.specified",
              "2 id fix true"},
             {"fix.getAttributeNode('id').ownerElement === fix", "true"},
             {"fix.getAttributeNode('id') === fix.getAttributeNode('id')", "true"},
             {"var at = fix.getAttributeNode('id'); at.value = 'fix2'; fix.getAttribute('id')", "fix2"},
             {"try { fix.getAttributeNode('id').name = 'x'; 'none' } catch (e) { e.code }", "7"},
             {"fix.getAttributeNode('id').childNodes.length + ' ' + fix.getAttributeNode('nothing')",
              "0 null"},
             {"var at = document.createAttribute('x'); at.value = 'v'; at.value + ' ' + at.ownerElement",
              "v null"},
             {"var c = fix.getAttributeNode('id').cloneNode(true); c.value + ' ' + c.ownerElement",
              "fix null"},
         }},
        {"CharacterData",
         {
             {"var t = document.createTextNode('hello'); t.substringData(0, 1000) + ' ' + t.length",
              "hello 5"},
             {"var t = document.createTextNode('hello'); try { t.substringData(6, 1); 'none' } catch (e) { "
              "e.code }",
              "1"},
             {"var t = document.createTextNode('hello'); '[' + t.substringData(5, 1) + ']'", "[]"},
             {"var t = document.createTextNode('hello'); t.insertData(5, '!'); t.data", "hello!"},
             {"var t = document.createTextNode('hello'); t.deleteData(1, 1000); t.data", "h"},
             {"var t = document.createTextNode('hello'); t.replaceData(1, 3, 'EL'); t.data", "hELo"},
             {"var t = document.createTextNode('hello'); t.appendData(' you'); t.data + ' ' + t.length",
              "hello you 9"},
             {"var t = document.createTextNode('hello'); try { t.length = 3; 'none' } catch (e) { e.code }",
              "7"},
             {"var t = $('a').firstChild; t.data = 'ALPHA'; t.nodeValue + ' ' + $('a').firstChild.data",
              "ALPHA ALPHA"},
             {"var t = document.createTextNode('hello'); try { t.insertData(-1, 'x'); 'none' } catch (e) { "
              "e.code }",
              "1"},
             // A text node holds at most 32766 units: an edit past that is
             // refused whole, and normalize joins only what fits.
             {"var t = text('x'); var big = 'y'; while (big.length < 40000) big += big;"
              "try { t.appendData(big); 'none' } catch (e) { e.code + ' ' + t.length }",
              "2 1"},
             {"var s = 'z'; while (s.length < 20000) s += s; s = s.substring(0, 20000); var p = "
              "document.createElement('p');"
              "p.appendChild(text(s)); p.appendChild(text(s)); p.normalize();"
              "p.childNodes.length + ' ' + (p.firstChild.length + p.lastChild.length)",
              "2 40000"},
         }},
        {"Text",
         {
             {"var t = document.createTextNode('abc'); var n = t.splitText(0); '[' + t.data + '][' + n.data "
              "+ '] ' + n.parentNode",
              "[][abc] null"},
             {"var t = document.createTextNode('abc'); try { t.splitText(4); 'none' } catch (e) { e.code }",
              "1"},
             {"var t = $('a').firstChild; var n = t.splitText(2); t.data + '|' + n.data + '|' + "
              "(t.nextSibling === n) + "
              "'|' + $('a').childNodes.length",
              "al|pha|true|2"},
             {"$('a').firstChild.nodeName + ' ' + $('a').firstChild.nodeType", "#text 3"},
         }},
        {"Comment",
         {
             {"var c = document.createComment('abc'); c.nodeName + ' ' + c.length + ' ' + c.data + ' ' + "
              "c.nodeType",
              "#comment 3 abc 8"},
             {"var c = fix.appendChild(document.createComment('x')); fix.childNodes.length + ' ' + "
              "fix.children.length",
              "4 3"},
             {"var c = document.createComment('abc'); c.appendData('d'); c.substringData(1, 2)", "bc"},
         }},
        {"CDATASection",
         {
             {"var c = document.createCDATASection('x<y'); c.nodeType + ' ' + c.nodeName + ' ' + c.data",
              "4 #cdata-section x<y"},
             {"var c = document.createCDATASection('abc'); c.splitText(1).data", "bc"},
         }},
        {"DocumentType",
         {
             {"var t = document.implementation.createDocumentType('a', 'b', 'c'); t.name = 'z'; t.name + ' ' "
              "+ t.nodeType",
              "a 10"},
             {"var t = document.implementation.createDocumentType('a', 'b', 'c'); t.entities.length + ' ' + "
              "(t.notations === t.notations)",
              "0 true"},
             {"document.doctype.publicId", "-//W3C//DTD HTML 4.01//EN"},
         }},
        {"ProcessingInstruction",
         {
             {"var p = document.createProcessingInstruction('tgt', 'dat'); p.target + ' ' + p.data + ' ' + "
              "p.nodeName + "
              "' ' + p.nodeType",
              "tgt dat tgt 7"},
             {"var p = document.createProcessingInstruction('tgt', 'dat'); try { p.target = 'x'; 'none' } "
              "catch (e) "
              "{ e.code }",
              "7"},
             {"var p = document.createProcessingInstruction('tgt', 'dat'); p.data = 'new'; p.data + ' ' + "
              "typeof "
              "p.substringData",
              "new undefined"},
         }},
        // Wrappers made on demand and collected: churn() allocates until the
        // collector has run, so that what nothing holds goes (under ASan a
        // node freed twice or used after free, or a tree left over, fails).
        {"Wrapper lifetime",
         {
             {"var s = $('l'); var li = s.firstChild; fix.removeChild(s); s = null; churn();"
              "li.parentNode.childNodes.length + li.firstChild.data + li.parentNode.nodeName",
              "31UL"},
             {"var d = document.createElement('div'); "
              "d.appendChild(document.createElement('p')).appendChild(text('x'));"
              "var p = d.firstChild; d = null; churn(); p.parentNode.nodeName + p.firstChild.data",
              "DIVx"},
             {"$('a').mark = 5; churn(); $('a').mark", "5"},
             {"(function () { var d = document.createElement('div'); for (var i = 0; i < 50; i++) "
              "d.appendChild(document.createElement('span')).appendChild(text('s')); })(); churn(); 'kept "
              "nothing'",
              "kept nothing"},
             {"var f = document.createDocumentFragment(); var a = "
              "f.appendChild(document.createElement('a')); f = null;"
              "churn(); a.parentNode.nodeType + ' ' + a.parentNode.childNodes.length",
              "11 1"},
             {"var at = $('b').getAttributeNode('name'); var b = $('b'); fix.removeChild(b); b = null; "
              "churn();"
              "at.ownerElement.getAttribute('id') + ' ' + at.value",
              "b b"},
             {"var t = $('a').firstChild; $('a').removeChild(t); churn(); t.data + ' ' + t.parentNode",
              "alpha null"},
             {"var l = $('l').childNodes; var ul = $('l'); fix.removeChild(ul); ul = null; churn(); l.length "
              "+ ' ' + "
              "l[2].firstChild.data",
              "3 3"},
         }},
        {"HTMLDocument",
         {
             {"document.title + ' ' + document.body.nodeName + ' ' + (document.body === document.body)",
              "HTMLDocument BODY true"},
             {"document.compatMode", "CSS1Compat"},
             {"var f = fix.appendChild(document.createElement('form')); f.setAttribute('name', 'f1');"
              "(document.forms === document.forms) + ' ' + document.forms.length + ' ' + (document.f1 === f) + ' ' "
              "+ (document.forms.f1 === f) + ' ' + (document.forms[0] === f)",
              "true 1 true true true"},
             {"var a = fix.appendChild(document.createElement('a')); a.setAttribute('href', '#x');"
              "var b = fix.appendChild(document.createElement('a')); b.setAttribute('name', 'n');"
              "fix.appendChild(document.createElement('img')); fix.appendChild(document.createElement('area'))"
              ".setAttribute('href', 'y');"
              "[document.links.length, document.anchors.length, document.images.length, document.links[1].nodeName,"
              " document.anchors.n === b].join()",
              "2,1,1,AREA,true"},
             {"document.scripts.length + ' ' + document.applets.length + ' ' + document.embeds.length", "1 0 0"},
             {"var i = fix.appendChild(document.createElement('input')); i.setAttribute('name', 'b');"
              "var l = document.getElementsByName('b'); l.length + ' ' + (l[0] === i) + ' ' + typeof document.b",
              "1 true undefined"},
             {"var e = fix.appendChild(document.createElement('img')); e.setAttribute('name', 'pic');"
              "var g = fix.appendChild(document.createElement('img')); g.setAttribute('name', 'pic');"
              "document.pic.length + ' ' + (document.pic[1] === g)",
              "2 true"},
             {"var r = []; var names = ['forms', 'images', 'links', 'URL', 'referrer', 'lastModified'];"
              "for (var i = 0; i < names.length; i++) { try { document[names[i]] = 1; r.push('none'); }"
              " catch (e) { r.push(e.code); } } r.join()",
              "7,7,7,7,7,7"},
             {"/^[A-Z][a-z][a-z], \\d\\d [A-Z][a-z][a-z] \\d{4} \\d\\d:\\d\\d:\\d\\d GMT$/"
              ".test(document.lastModified)",
              "true"},
             {"'[' + document.referrer + '][' + document.domain + ']'", "[][localhost]"},
             {"document.URL.indexOf('file:') + ' ' + (document.URL === location.href) + ' ' + "
              "(document.location === location)",
              "0 true true"},
             {"(document.all === document.all) + ' ' + (document.all.fix === fix) + ' ' + "
              "(document.all.length > 8)",
              "true true true"},
             {"var old = document.bgColor; document.bgColor = '#ffffcc'; var r = document.bgColor + ' ' + "
              "document.body.getAttribute('bgcolor'); document.bgColor = old; r",
              "#ffffcc #ffffcc"},
             {"typeof document.cookie + ' ' + document.write(5) + ' ' + document.open()", "string undefined "
              "undefined"},
             {"try { document.body = 1; 'none' } catch (e) { e.code }", "3"},
             {"try { document.body = document.createElement('p'); 'none' } catch (e) { e.code }", "3"},
             {"typeof document.elementFromPoint + ' ' + typeof document.activeElement", "function object"},
         }},
        {"HTMLFormElement",
         {
             {FORM_FIXTURE
              "[f.elements.length, f.length, f.elements[0] === f.q, f.elements.s === f.s, f.item(1) === f.c, f.namedItem('t') === f.t, f[4].nodeName, f.q.form === f].join()",
              "5,5,true,true,true,true,BUTTON,true"},
             {FORM_FIXTURE
              "var r = []; try { f.elements = 1; } catch (e) { r.push(e.code); } try { f.length = 1; } catch (e) { r.push(e.code); } r.join() + ' ' + typeof f.submit + ' ' + typeof f.reset",
              "7,7 function function"},
         }},
        {"HTMLSelectElement",
         {
             {FORM_FIXTURE
              "[f.s.length, f.s.selectedIndex, f.s.value, f.s.type, f.s.form === f, f.s[1].text, f.s.item(0).value, f.s.namedItem('nothing')].join()",
              "2,1,b,select-one,true,B,a,"},
             {FORM_FIXTURE
              "f.s.value = 'nothing'; var n = f.s.selectedIndex; f.s.value = 'a'; n + ' ' + f.s.selectedIndex",
              "-1 0"},
             {FORM_FIXTURE
              "f.s.add(new Option('C', 'c')); f.s.add(new Option('first'), 0); f.s.length + ' ' + f.s[0].text + ' ' + f.s[3].value",
              "4 first c"},
             {FORM_FIXTURE
              "f.s[4] = new Option('E'); var n = f.s.length; f.s.remove(0); f.s.length = 1; n + ' ' + f.s.length + ' ' + f.s[0].value",
              "5 1 b"},
             {FORM_FIXTURE
              "try { f.s.add(new Option('x'), document.createElement('option')); 'none' } catch (e) { e.code }",
              "8"},
         }},
        {"HTMLOptionsCollection",
         {
             {FORM_FIXTURE
              "var o = f.s.options; (o === f.s.options) + ' ' + o.length + ' ' + o.selectedIndex + ' ' + o.value",
              "true 2 1 b"},
             {FORM_FIXTURE
              "var o = f.s.options; o[2] = new Option('C', 'c'); o.add(new Option('D')); o.length = 3; o.selectedIndex = 2; o.length + ' ' + f.s.value",
              "3 c"},
         }},
        {"HTMLInputElement",
         {
             {FORM_FIXTURE
              "[f.q.value, f.q.type, f.c.value, f.c.checked, f.c.type].join()",
              "start,text,on,false,checkbox"},
             {FORM_FIXTURE
              "f.q.value = 'typed'; f.c.checked = true; f.q.value + ' ' + f.q.getAttribute('value') + ' ' + f.c.checked",
              "typed start true"},
             {FORM_FIXTURE
              "var i = document.createElement('input'); i.setAttribute('type', 'RADIO'); i.type + ' ' + i.value + ' ' + i.form",
              "radio on null"},
             {FORM_FIXTURE
              "var q = f.q; q.name = 'r'; [typeof q.select, f.r === q, f.q === q, f.elements.length].join()",
              "function,true,true,5"},
         }},
        {"HTMLTextAreaElement",
         {
             {FORM_FIXTURE
              "f.t.value + ' ' + f.t.defaultValue + ' ' + f.t.type + ' ' + (f.t.form === f) + ' ' + typeof f.t.select",
              "hello hello textarea true function"},
             {FORM_FIXTURE
              "f.t.value = 'new text'; var r; try { f.t.type = 'x'; r = 'none'; } catch (e) { r = e.code; } f.t.value + ' ' + r",
              "new text 7"},
         }},
        {"HTMLButtonElement",
         {
             {FORM_FIXTURE
              "f.go.type + ' ' + (f.go.form === f) + ' ' + typeof f.go.click",
              "submit true function"},
         }},
        {"HTMLOptionElement",
         {
             {FORM_FIXTURE
              "var o = f.s[1]; [o.index, o.selected, o.text, o.form === f, f.s[0].selected].join()",
              "1,true,B,true,false"},
             {FORM_FIXTURE
              "f.s[0].selected = true; var i = f.s.selectedIndex; var o = new Option('t', 'v', false, true); i + ' ' + o.selected + ' ' + o.index + ' ' + o.value",
              "0 true 0 v"},
         }},
        {"Event",
         {
             {"var e = document.createEvent('Events'); e.type + ' ' + e.returnValue + ' ' + e.bubbles", "null true false"},
             {"var e = document.createEvent('HTMLEvents'); e.initEvent('CliCk', true, false); e.type + ' ' + "
              "e.bubbles + ' ' + e.cancelable",
              "click true false"},
             {"var e = document.createEvent('Events'); e.initEvent('my-event', false, true); e.type", "my-event"},
             {"var e = ev('click'); e.preventDefault(); e.returnValue", "false"},
             {"var e = ev('click'); e.returnValue = false; e.returnValue + ' ' + $('a').dispatchEvent(e)",
              "false false"},
             {"var e = ev('click'); try { e.type = 'x'; 'none' } catch (x) { x.code }", "7"},
             {"var e = ev('click'); e.cancelBubble = true; e.cancelBubble", "true"},
             {"try { fix.dispatchEvent(document.createEvent('Events')); 'none' } catch (x) { x.code }", "0"},
             {"var e = ev('click'); var t; fix.addEventListener('click', function (v) { t = (v.target === "
              "$('a')) + ' ' + (v.srcElement === $('a')) + ' ' + (v.currentTarget === fix) + ' ' + "
              "v.eventPhase; }, false); $('a').dispatchEvent(e); t + ' ' + (e.currentTarget === null) + ' ' + "
              "e.timeStamp",
              "true true true 3 true 0"},
         }},
        {"UIEvent",
         {
             {"var e = document.createEvent('UIEvents'); e.initUIEvent('DOMActivate', true, true, window, 2); "
              "e.detail + ' ' + (e.view === window) + ' ' + e.type + ' ' + e.cancelable",
              "2 true DOMActivate true"},
             {"var e = document.createEvent('UIEvents'); e.initUIEvent('focus', false, false, {}, 1); e.view",
              "null"},
         }},
        {"MouseEvent",
         {
             {"var e = document.createEvent('MouseEvents'); e.initMouseEvent('mouseover', true, true, window, "
              "0, 1, 2, 3, 4, true, false, true, false, 2, $('b')); [e.screenX, e.screenY, e.clientX, e.clientY, "
              "e.ctrlKey, e.altKey, e.shiftKey, e.metaKey, e.button, e.which, e.relatedTarget === $('b'), "
              "e.fromElement === $('b'), e.toElement === null, e.keyCode].join()",
              "1,2,3,4,true,false,true,false,2,3,true,true,true,0"},
             {"var e = document.createEvent('MouseEvents'); e.initMouseEvent('click', true, true, window, 1, 0, "
              "0, 0, 0, false, false, false, false, 0, null); typeof e.toElement + ' ' + e.relatedTarget",
              "undefined null"},
             {"var e = document.createEvent('MouseEvents'); var r = e.initMouseEvent('click', true, true, window, "
              "1, 0, 0, 0, 0, false, false, false, false, 0, 'x'); typeof r + ' ' + e.type",
              "undefined null"},
         }},
        {"EventTarget",
         {
             // A capture listener on the target is not called; one on the
             // parent is called first.
             {"var log = ''; var a = $('a'); a.addEventListener('click', function () { log += 'T'; }, true);"
              "fix.addEventListener('click', function () { log += 'P'; }, true);"
              "a.addEventListener('click', function () { log += 't'; }, false); a.dispatchEvent(ev('click')); log",
              "Pt"},
             {"var log = ''; var a = $('a'); a.addEventListener('click', function (e) { log += '1'; "
              "e.stopPropagation(); }, false); a.addEventListener('click', function () { log += '2'; }, false);"
              "fix.addEventListener('click', function () { log += 'P'; }, false); a.dispatchEvent(ev('click')); log",
              "12"},
             // focus does not bubble: the capture listener above and the
             // target's own hear it.
             {"var log = ''; fix.addEventListener('focus', function () { log += 'B'; }, false);"
              "fix.addEventListener('focus', function () { log += 'C'; }, true);"
              "$('a').addEventListener('focus', function () { log += 'T'; }, false);"
              "var e = document.createEvent('HTMLEvents'); e.initEvent('focus', false, false);"
              "$('a').dispatchEvent(e); log",
              "CT"},
             {"var outer = fix.appendChild(document.createElement('form'));"
              "var inner = outer.appendChild(document.createElement('form')); var log = '';"
              "outer.addEventListener('submit', function () { log += 'O'; }, false);"
              "fix.addEventListener('submit', function (e) { log += 'F'; e.preventDefault(); }, false);"
              "inner.addEventListener('submit', function () { log += 'I'; }, false);"
              "inner.dispatchEvent(ev('submit')) + ' ' + log",
              "false IF"},
             {"var a = $('a'); a.onclick = function () { return false; }; var r = a.dispatchEvent(ev('click'));"
              "a.onclick = null; a.addEventListener('click', function () { return false; }, false);"
              "r + ' ' + a.dispatchEvent(ev('click'))",
              "false true"},
             {"var n = 0; var f = function () { n++; }; fix.addEventListener('click', f, true);"
              "fix.removeEventListener('click', f, false); $('a').dispatchEvent(ev('click')); n",
              "0"},
             {"var n = 0; var f = function () { n++; }; $('a').addEventListener('click', f, false);"
              "$('a').addEventListener('click', f, false); $('a').dispatchEvent(ev('click')); n",
              "1"},
             {"var n = 0; var f = function () { n++; }; $('a').attachEvent('onclick', f);"
              "$('a').dispatchEvent(ev('click')); $('a').detachEvent('ONclick', f); $('a').dispatchEvent(ev('click')); n",
              "1"},
             {"var e = ev('click'); var inside = ''; $('a').addEventListener('click', function (x) { try { "
              "$('a').dispatchEvent(x); } catch (y) { inside = y.code; } }, false); $('a').dispatchEvent(e); inside",
              "1"},
             {"var log = ''; var f = function (e) { log += e.eventPhase + (e.currentTarget === document ? 'D' : "
              "'?'); }; document.addEventListener('click', f, false); $('a').dispatchEvent(ev('click'));"
              "document.removeEventListener('click', f, false); log",
              "3D"},
             {"var n = ''; fix.addEventListener('My-Thing', function (e) { n = e.type; }, false);"
              "var e = document.createEvent('Events'); e.initEvent('my-thing', true, false);"
              "$('a').dispatchEvent(e); n",
              "my-thing"},
             {"var n = 0; var f = function () { n++; }; window.addEventListener('click', f, false);"
              "$('a').dispatchEvent(ev('click')); window.removeEventListener('click', f, false);"
              "$('a').dispatchEvent(ev('click')); n",
              "1"},
         }},
        {"EventListener",
         {
             {"var o = {n: 0, handleEvent: function (e) { this.n++; } }; $('a').addEventListener('click', o, false);"
              "$('a').dispatchEvent(ev('click')); o.n",
              "1"},
             {"$('a').onclick = 'window.hit = this.getAttribute(\"id\") + typeof event'; $('a').dispatchEvent(ev('click')); window.hit",
              "aobject"},
             {"$('a').onclick = 'return 1'; typeof $('a').onclick", "function"},
             {"$('a').onclick = 'x'; $('a').onclick = null; typeof $('a').onclick", "undefined"},
             {"$('a').onClick = function () {}; typeof $('a').onClick + ' ' + typeof $('a').onclick",
              "function undefined"},
             {"$('a').setAttribute('onclick', 'window.h = 1'); $('a').setAttribute('onclick', 'window.h = 2');"
              "$('a').dispatchEvent(ev('click')); window.h",
              "2"},
         }},
        {"DocumentEvent",
         {
             {"document.createEvent('UIEvents') + ' ' + document.createEvent('mouseevents')",
              "[object UIEvent] [object MouseEvent]"},
             {"typeof document.createEvent('HTMLEvents').initUIEvent", "undefined"},
             {"try { document.createEvent('KeyEvents'); 'none' } catch (x) { x.code }", "9"},
         }},
        {"CSSStyleDeclaration",
         {
             {"$('a').style.color = 'red'; $('a').style.color + ' ' + $('a').style.length", "#ff0000 1"},
             {"$('a').style.pixelLeft = 10.7; $('a').style.left", "10px"},
             {"$('a').style.left = '1em'; $('a').style.posLeft = 2; $('a').style.left + ' ' + $('a').style.posLeft",
              "2em 2"},
             {"try { $('a').style.length = 3; 'none' } catch (e) { e.code }", "7"},
             {"$('a').style.foo = 1; $('a').style.foo", "1"},
             {"$('a').style.color = 'blue'; $('a').style.setProperty('color', 'no-such-colour', ''); "
              "$('a').style.color",
              "#0000ff"},
             {"try { $('a').style.getPropertyPriority(); 'none' } catch (e) { e.code }", "9"},
             {"$('a').style.item(-1) + '|' + $('a').style.item(1e10)", "|"},
             {"$('a').style.cssFloat = 'left'; $('a').style.styleFloat", "left"},
             {"$('a').setAttribute('style', 'color: red; margin-left: 3px'); $('a').style.length + ' ' + "
              "$('a').style.item(1)",
              "2 margin-left"},
             {"var s = $('a').style; s.setProperty('margin-top', '4px', ''); s.getPropertyValue('margin-top') + "
              "' ' + s.removeProperty('margin-top') + ' [' + s.marginTop + ']'",
              "4px 4px []"},
             {"$('a').style === $('a').style", "true"},
             {"$('a').style.padding = '2px 3px'; $('a').style.paddingLeft + ' ' + $('a').style.padding", "3px 2px 3px"},
         }},
        {"HTMLElement",
         {
             {"document.createElement('div') + ' ' + document.createElement('span') + ' ' + "
              "document.createElement('td') + ' ' + document.createElement('no-such-tag')",
              "[object HTMLDivElement] [object HTMLElement] [object HTMLTableCellElement] [object HTMLElement]"},
             {"HTMLDivElement.prototype.isPrototypeOf(fix) + ' ' + HTMLElement.prototype.isPrototypeOf(fix) + ' ' + "
              "HTMLParagraphElement.prototype.isPrototypeOf(fix) + ' ' + typeof HTMLTableElement.prototype.insertRow",
              "true true false function"},
             {"fix.id + ' ' + fix.className + '|' + fix.title + '|' + fix.dir + '|' + fix.lang", "fix |||"},
             {"fix.className = 'x y'; fix.title = 't'; fix.id = 'f2'; fix.getAttribute('class') + ' ' + "
              "fix.getAttribute('title') + ' ' + (document.getElementById('f2') === fix)",
              "x y t true"},
             {"$('b').innerHTML + ' | ' + $('a').outerHTML", "beta <I>bold</I> | <P id=\"a\">alpha</P>"},
             {"$('b').innerText + '|' + $('b').outerText", "beta bold|beta bold"},
             {"fix.innerHTML = '<p id=\"q\">new <b>one</b></p><p>two'; fix.childNodes.length + ' ' + "
              "$('q').lastChild.nodeName + ' ' + (document.getElementById('a') === null)",
              "2 B true"},
             {"var c = fix.childNodes; $('a').outerHTML = '<h3>x</h3><h4>y</h4>'; c.length + ' ' + "
              "fix.firstChild.nodeName + fix.childNodes[1].nodeName + fix.childNodes[2].getAttribute('id')",
              "4 H3H4b"},
             {"$('a').innerText = '<b>&amp;'; $('a').childNodes.length + ' ' + $('a').firstChild.data", "1 <b>&amp;"},
             {"$('a').outerText = 'plain'; fix.firstChild.data + ' ' + fix.childNodes.length", "plain 3"},
             {"var a = $('a'); a.insertAdjacentHTML('BeforeBegin', '<i>1</i>'); "
              "a.insertAdjacentHTML('afterbegin', '<i>2</i>'); a.insertAdjacentHTML('BEFOREEND', '<i>3</i>');"
              "a.insertAdjacentHTML('AfterEnd', '<i>4</i>'); fix.firstChild.innerHTML + a.firstChild.innerHTML + "
              "a.lastChild.innerHTML + a.nextSibling.innerHTML + ' ' + a.innerText",
              "1234 2alpha3"},
             {"$('a').insertAdjacentText('afterBegin', '<x>'); $('a').insertAdjacentHTML('middle', '<i>no</i>');"
              "$('a').firstChild.data + ' ' + $('a').childNodes.length",
              "<x> 2"},
             {"var i = document.createElement('i'); (fix.insertAdjacentElement('afterBegin', i) === i) + ' ' + "
              "(fix.firstChild === i) + ' ' + fix.insertAdjacentElement('nowhere', i)",
              "true true undefined"},
             {"var d = document.createElement('div'); d.insertAdjacentHTML('afterEnd', '<p>x</p>'); "
              "d.outerHTML = '<p>y</p>'; d.innerHTML = '<b>z</b>'; d.innerHTML",
              "<B>z</B>"},
             {"try { document.documentElement.outerHTML = '<p>x</p>'; 'none' } catch (e) { e.code }", "3"},
             {"var l = $('l'); l.removeNode(); fix.childNodes.length + ' ' + fix.lastChild.nodeName + ' ' + "
              "(l.parentNode === null)",
              "5 LI true"},
             {"$('l').removeNode(true); fix.childNodes.length + ' ' + fix.lastChild.nodeName", "2 P"},
             {"($('a').parentElement === fix) + ' ' + document.documentElement.parentElement", "true null"},
             {"document.createElement('p').sourceIndex + ' ' + ($('b').sourceIndex - $('a').sourceIndex) + ' ' + "
              "($('l').sourceIndex - $('b').sourceIndex)",
              "-1 1 2"},
             {"fix.style = 'color: red'; fix.style.color + ' ' + fix.getAttribute('style')", "#ff0000 color: #ff0000"},
             {"var x = document.createElement('a'); x.href = 'http://h.test/p'; x + ''", "http://h.test/p"},
             {"var n = 0; var x = fix.appendChild(document.createElement('a'));"
              "x.onclick = function () { n++; return false; }; x.click(); n",
              "1"},
             // The click handler of an enclosing element clicks the clicked
             // element again: nothing happens (no endless clicks).
             {"var n = 0; var x = fix.appendChild(document.createElement('a')); var y = "
              "x.appendChild(document.createElement('a'));"
              "x.onclick = function () { n++; y.click(); return false; }; y.click(); n",
              "1"},
             {"try { fix.sourceIndex = 1; 'none' } catch (e) { e.code }", "7"},
         }},
        {"HTMLElementReflection",
         {
             {"[el('ol').start, el('td').colSpan, el('th').rowSpan, el('colgroup').span, el('input').maxLength, "
              "el('li').value, el('img').hspace].join()",
              "1,1,1,1,-1,0,0"},
             {"var o = el('ol'); o.start = 5; o.getAttribute('start') + typeof o.start + o.start", "5number5"},
             {"var c = el('td'); c.colSpan = '4'; c.colSpan + c.getAttribute('colspan')", "44"},
             {"var c = el('td'); c.rowSpan = 2.9; c.rowSpan", "2"},
             {"var a = el('a'); a.setAttribute('target', '_top'); a.target + '|' + a.rel + '|' + a.tabIndex", "_top||0"},
             {"var h = el('hr'); var b = h.noShade; h.noShade = true; b + ' ' + h.noShade + ' ' + "
              "h.hasAttribute('noshade'); ",
              "false true true"},
             {"var h = el('hr'); h.noShade = true; h.noShade = false; h.hasAttribute('noshade')", "false"},
             {"var l = el('label'); l.htmlFor = 'x'; l.getAttribute('for')", "x"},
             {"var m = el('meta'); m.setAttribute('http-equiv', 'content-language'); m.httpEquiv", "content-language"},
             {"var d = el('del'); d.dateTime = '2000'; d.cite = 'c.html'; d.getAttribute('datetime')", "2000"},
             {"var r = el('tr'); r.chOff = '2'; r.ch = ','; r.getAttribute('charoff') + r.getAttribute('char')", "2,"},
             {"var f = el('form'); f.acceptCharset = 'utf-8'; f.encoding + '|' + f.method + '|' + "
              "f.getAttribute('accept-charset')",
              "application/x-www-form-urlencoded|get|utf-8"},
             {"var s = el('select'); s.multiple = true; s.size = 3; s.multiple + ' ' + s.size + ' ' + el('select').disabled",
              "true 3 false"},
             {"var i = el('img'); i.isMap = true; i.border = '2'; i.isMap + ' ' + i.border + ' ' + i.useMap + '|'",
              "true 2 |"},
             {"typeof el('span').align + ' ' + typeof el('div').align + ' ' + typeof el('p').compact",
              "undefined string undefined"},
             {"var t = el('table'); t.cellPadding = '3'; t.summary = 's'; t.cellPadding + t.summary + t.border + '|'",
              "3s|"},
             {"var u = el('ul'); u.compact = true; u.type = 'disc'; u.compact + ' ' + u.getAttribute('type')",
              "true disc"},
             {"var o = el('object'); o.declare = true; o.standby = 'wait'; o.hspace = 4; o.declare + o.standby + o.hspace",
              "truewait4"},
             {"var p = el('param'); p.valueType = 'ref'; p.valueType + ' ' + el('param').valueType", "ref data"},
             {"var f = el('iframe'); f.frameBorder = '0'; f.marginWidth = '5'; f.frameBorder + f.marginWidth + "
              "f.noResize",
              "05false"},
             {"el('html').version + '|' + el('head').profile + '|' + el('base').href + '|' + el('br').clear + '|'",
              "||||"},
             {"var c = el('col'); c.span = 3; c.vAlign = 'top'; c.span + c.vAlign", "3top"},
         }},
        {"HTMLTableElement",
         {
             {"var t = tbl(2); var r = t.insertRow(2); (t.rows[2] === r) + ' ' + t.rows.length + ' ' + "
              "r.parentNode.nodeName + ' ' + r",
              "true 3 TBODY [object HTMLTableRowElement]"},
             {"var t = tbl(2); try { t.insertRow(3); 'none' } catch (e) { e.code + ' ' + t.rows.length }", "1 2"},
             {"var t = tbl(2); try { t.insertRow(-2); 'none' } catch (e) { e.code }", "1"},
             {"var t = tbl(2); t.insertRow(-1); t.insertRow(0).id = 'z'; t.rows[0].id + t.rows.length", "z4"},
             {"var t = tbl(3); t.deleteRow(-1); t.rows.length + ' ' + t.rows[1].cells[0].innerHTML", "2 r1"},
             {"var t = tbl(2); try { t.deleteRow(2); 'none' } catch (e) { e.code }", "1"},
             {"var t = tbl(0); try { t.deleteRow(-1); 'none' } catch (e) { e.code }", "1"},
             {"var t = tbl(0); var r = t.insertRow(0); t.tBodies.length + ' ' + r.parentNode.nodeName + ' ' + "
              "t.rows.length + ' ' + (t.tBodies[0] === r.parentNode)",
              "1 TBODY 1 true"},
             {"var t = tbl(0); t.createTFoot(); t.insertRow(-1); t.firstChild.nodeName + ' ' + t.lastChild.nodeName",
              "TBODY TFOOT"},
             {"var t = tbl(1); try { t.tHead = document.createElement('tfoot'); 'none' } catch (e) { e.code }", "3"},
             {"var t = tbl(1); try { t.caption = null; 'none' } catch (e) { e.code }", "3"},
             {"var t = tbl(1); var h = document.createElement('thead'); t.tHead = h; (t.tHead === h) + ' ' + "
              "t.firstChild.nodeName + ' ' + t.childNodes.length",
              "true THEAD 2"},
             {"var t = tbl(1); t.createTHead(); var h = document.createElement('thead'); t.tHead = h;"
              "(t.tHead === h) + ' ' + t.childNodes.length",
              "true 2"},
             {"var t = tbl(1); var c = t.createCaption(); (c === t.createCaption()) + ' ' + (t.firstChild === c) + ' ' "
              "+ t.caption",
              "true true [object HTMLTableCaptionElement]"},
             {"var t = tbl(1); t.createTFoot(); t.createTHead(); t.createCaption(); var s = ''; "
              "for (var i = 0; i < t.childNodes.length; i++) s += t.childNodes[i].nodeName + ' '; s",
              "CAPTION THEAD TFOOT TBODY "},
             {"var t = tbl(1); t.createTHead(); t.createCaption(); t.deleteTHead(); t.deleteCaption(); t.deleteTFoot();"
              "t.tHead + ' ' + t.caption + ' ' + t.childNodes.length",
              "null null 1"},
             {"var t = tbl(1); var r = t.rows[0]; r.insertCell(0); r.insertCell(-1); var c = r.insertCell(1); "
              "c.cellIndex + ' ' + r.cells.length + ' ' + c",
              "1 4 [object HTMLTableCellElement]"},
             {"var r = tbl(1).rows[0]; try { r.insertCell(2); 'none' } catch (e) { e.code }", "1"},
             {"var r = tbl(1).rows[0]; r.insertCell(-1).innerHTML = 'x'; r.deleteCell(-1); "
              "try { r.deleteCell(1); 'none' } catch (e) { e.code + ' ' + r.cells.length + r.cells[0].innerHTML }",
              "1 1r0"},
             {"fix.innerHTML = '<table><thead><tr><td>h</td></tr></thead><tbody><tr><td>a</td></tr><tr><td>b</td>"
              "</tr></tbody></table>'; var t = fix.firstChild; var r = t.rows[2]; r.rowIndex + ' ' + "
              "r.sectionRowIndex + ' ' + t.tBodies[0].rows.length + ' ' + t.tHead.rows[0].rowIndex",
              "2 1 2 0"},
             {"var b = tbl(2).tBodies[0]; var r = b.insertRow(-1); b.insertRow(0); r.sectionRowIndex + ' ' + "
              "b.rows.length + ' ' + b",
              "3 4 [object HTMLTableSectionElement]"},
             {"var b = tbl(2).tBodies[0]; b.deleteRow(0); try { b.insertRow(5); 'none' } catch (e) { e.code + ' ' + "
              "b.rows.length }",
              "1 1"},
             {"var t = tbl(1); var r = t.rows; var n = r.length; t.insertRow(-1); (t.rows === r) + ' ' + n + r.length",
              "true 12"},
             {"var t = tbl(1); var s = []; try { t.rows = 1; } catch (e) { s.push(e.code); } try { t.tBodies = 1; } "
              "catch (e) { s.push(e.code); } try { t.rows[0].cells = 1; } catch (e) { s.push(e.code); } "
              "try { t.rows[0].rowIndex = 1; } catch (e) { s.push(e.code); } try { t.rows[0].cells[0].cellIndex = 1; }"
              " catch (e) { s.push(e.code); } s.join()",
              "7,7,7,7,7"},
             {"document.createElement('tr').rowIndex + ' ' + document.createElement('td').cellIndex + ' ' + "
              "document.createElement('tr').sectionRowIndex",
              "-1 -1 -1"},
             {"var t = tbl(1); t.rows[0].cells[0].innerHTML = '<table><tr><td>in</td></tr></table>'; "
              "t.rows.length + ' ' + t.rows[0].cells.length",
              "1 1"},
         }},
        {"HTMLAnchorElement",
         {
             {"var a = el('a'); a.href = 'http://www.h.test:8080/dir/page.html?q=1#frag';"
              "[a.protocol, a.host, a.hostname, a.port, a.pathname, a.search, a.hash].join('|')",
              "http:|www.h.test|www.h.test:8080|8080|dir/page.html|?q=1|#frag"},
             {"var a = el('a'); a.href = 'http://h.test:80/x/'; a.hostname + ' ' + a.port + ' ' + a.pathname + '|' + "
              "a.search + '|' + a.hash + '|'",
              "h.test 80 x/|||"},
             {"var a = el('area'); a.href = 'https://h.test/p#s?t'; a.protocol + ' ' + a.port + ' ' + a.hash + ' ' + "
              "a.search + ' ' + a",
              "https: 443 #s ?t https://h.test/p#s?t"},
             {"typeof el('a').hostname", "undefined"},
             {"var a = fix.appendChild(el('a')); a.innerHTML = 'x<b>y</b>'; var t = a.text; a.text = 'go'; "
              "t + ' ' + a.text + ' ' + a.childNodes.length",
              "xy go 1"},
             // A text longer than a text node holds goes in pieces.
             {"var a = fix.appendChild(el('a')); a.text = new Array(70001).join('x'); a.childNodes.length + ' ' + "
              "a.text.length + ' ' + a.firstChild.data.length",
              "3 70000 32000"},
         }},
        {"HTMLOtherElements",
         {
             {"var i = el('img'); var c = i.complete; i.lowsrc = 'low.gif'; c + ' ' + i.lowsrc + ' ' + "
              "i.getAttribute('lowsrc')",
              "true low.gif low.gif"},
             {"try { el('img').complete = false; 'none' } catch (e) { e.code }", "7"},
             {"fix.innerHTML = '<map name=\"m\"><area href=\"a.html\"><p><area href=\"b.html\"></p></map>';"
              "var m = fix.firstChild; m.areas.length + ' ' + (m.areas === m.areas) + ' ' + m.name",
              "2 true m"},
             {"var s = el('script'); var t = s.text; s.text = 'window.scriptText = 1'; '[' + t + '] ' + s.text",
              "[] window.scriptText = 1"},
             {"var t = document.getElementsByTagName('title')[0]; var old = t.text; t.text = 'Renamed';"
              "var now = t.text + t.childNodes.length; t.text = old; now",
              "Renamed1"},
             {"var b = document.getElementsByTagName('body')[0]; [b.scrollTop, b.scrollLeft, b.clientWidth > 100, "
              "b.offsetHeight >= b.clientHeight, b.offsetWidth >= b.clientWidth, b.leftMargin === b.offsetLeft].join()",
              "0,0,true,true,true,true"},
             {"var h = document.documentElement; h.scrollTop + ' ' + h.scrollLeft + ' ' + "
              "typeof document.createElement('html').scrollTop",
              "0 0 undefined"},
             {"var f = fix.appendChild(el('iframe')); var o = el('object'); f.contentWindow + ' ' + o.contentDocument "
              "+ ' ' + o.form + ' ' + el('frame').contentDocument",
              "null null null null"},
             {"var f = el('form'); var o = f.appendChild(el('object')); o.form === f", "true"},
             {"try { el('frame').contentWindow = 1; 'none' } catch (e) { e.code }", "7"},
         }},
        {"DOMException",
         {
             {"try { fix.appendChild(fix); 'none' } catch (e) { e.code + ' ' + e.message }",
              "3 HIERARCHY_REQUEST_ERR"},
             {"try { document.createTextNode('a').splitText(9); 'none' } catch (e) { e.message }",
              "INDEX_SIZE_ERR"},
             {"try { fix.removeChild(document.createElement('p')); 'none' } catch (e) { e.message }",
              "NOT_FOUND_ERR"},
         }},
    };
    // Hands out a reference to the one static vector, so the address of a group stays good for as
    // long as a background run needs it. The vector is const and complete before any run starts,
    // and for that reason several threads may read it at once without a lock.
    return groups;
}

// A row as a JavaScript string literal.
std::string Quoted(const char* text) {
    // Double quotes are chosen as the delimiter because the row scripts write their own strings in
    // single quotes, which can then pass through unchanged. The string starts with the opening
    // quote, so an empty text still gives a valid literal of two quotes.
    std::string out = "\"";
    // Walks to the terminating zero, so the text must be a real C string and not null.
    for (const char* c = text; *c; ++c) {
        // Puts a backslash before a double quote or a backslash, and the JavaScript parser takes
        // it off again, so eval receives the row exactly as the C++ literal spelled it. The
        // lastModified row needs this: its pattern contains a backslash followed by d, which is
        // written here with two backslashes and read back as one. With the backslash left alone,
        // the literal would turn it into a plain d and the pattern would look for the letter
        // instead of a digit.
        if (*c == '"' || *c == '\\') out += '\\';
        // The character itself is copied in either case, after its backslash if it got one. Only
        // the two characters above are treated specially, so a row must not contain a line break:
        // it would land raw inside the literal and make a syntax error. Since all rows of a group
        // sit in one script element, that error would keep the whole group from running, not just
        // the one row.
        out += *c;
    }
    // Closes the literal. The result carries both of its quotes, so the caller can put it straight
    // between the brackets and commas of the rows array.
    return out + "\"";
}

// Builds the complete page of a group as one string: a head, the helpers, the rows as an array,
// and the loop that runs them and reports. Details of the head are themselves answers in the
// table. The doctype gives the expected public identifier and the CSS1Compat mode, and the single
// script element gives the script count of 1, so adding a script or changing the doctype changes
// what rows must expect. The empty div comes before the script because the first build() has to
// find it while the page is still being parsed.
std::string PageOf(const Group& group) {
    // Rows rely on the helpers' details. build() joins nodes without blank text between them,
    // which is why fix has exactly 3 child nodes. It swaps the new tree in for the one held in the
    // variable fix and looks the id up only the first time, because rows may change that id, as
    // the one setting fix2 does. A row must leave fix attached to a parent: otherwise the next
    // build() throws before fix is reassigned, and so does each one after it. tbl(3) gives rows
    // reading r0, r1 and r2; ev() makes events that bubble and can be cancelled.
    std::string page =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<title>" + std::string(group.interface) +
        "</title><div id=\"fix\"></div><script>\n"
        "function $(id) { return document.getElementById(id); }\n"
        "function text(t) { return document.createTextNode(t); }\n"
        "function el(t) { return document.createElement(t); }\n"
        "function tbl(n) { var t = fix.appendChild(el('table')); for (var i = 0; i < n; i++) "
        "t.insertRow(-1).insertCell(0).innerHTML = 'r' + i; return t; }\n"
        "function ev(t) { var e = document.createEvent('Events'); e.initEvent(t, true, true); return e; }\n"
        "function churn() { var x; for (var i = 0; i < 60000; i++) x = {a: [i, i + 1]}; return x; }\n"
        "var fix;\n"
        "function build() {\n"
        "  var d = document.createElement('div'); d.setAttribute('id', 'fix');\n"
        "  var a = d.appendChild(document.createElement('p')); a.setAttribute('id', 'a'); "
        "a.appendChild(text('alpha'));\n"
        "  var b = d.appendChild(document.createElement('p')); b.setAttribute('id', 'b'); "
        "b.setAttribute('name', 'b');\n"
        "  b.appendChild(text('beta ')); "
        "b.appendChild(document.createElement('i')).appendChild(text('bold'));\n"
        "  var l = d.appendChild(document.createElement('ul')); l.setAttribute('id', 'l');\n"
        "  for (var k = 1; k <= 3; k++) "
        "l.appendChild(document.createElement('li')).appendChild(text(String(k)));\n"
        "  var old = fix || $('fix'); old.parentNode.replaceChild(d, old); fix = d;\n"
        "}\n"
        "var rows = [\n";
    // Each row becomes a two-element array of script and expected text, in table order. The comma
    // after the last one adds no element in JavaScript, so rows.length equals group.rows.size(),
    // the number the test later looks for in the report. The text goes into an HTML script
    // element, so a row must not contain a closing script tag: the HTML parser would end the
    // script there, whatever the JavaScript quoting says.
    for (const Row& row : group.rows)
        page += "  [" + Quoted(row.script) + ", " + Quoted(row.expected) + "],\n";
    // run() calls eval inside a function so that names such as f, n or t that a row declares with
    // var vanish when it returns. build() is inside the try too, so a broken fixture counts as
    // that row's failure and the loop goes on. The report is thrown as an uncaught error and must
    // be the last statement, as nothing after it would run. A group of three passing rows reports:
    // DOM DOMException: 3 rows, 0 failed. The newline that ends the JavaScript comment line is
    // needed, or the comment would swallow run() itself.
    page +=
        "];\n"
        "var failed = [];\n"
        "// A row's own variables stay in the row.\n"
        "function run(script) { return String(eval(script)); }\n"
        "for (var row = 0; row < rows.length; row++) {\n"
        "  var got = 'nothing';\n"
        "  try { build(); got = run(rows[row][0]); } catch (e) { got = 'exception ' + (e && e.message ? "
        "e.message : e); }\n"
        "  if (got !== rows[row][1]) failed.push('{' + rows[row][0] + '} gave {' + got + '}, not {' + "
        "rows[row][1] + '}');\n"
        "}\n"
        "throw new Error('DOM " +
        std::string(group.interface) +
        ": ' + rows.length + ' rows, ' + failed.length + ' failed' + (failed.length ? ': ' + failed.join(' ; "
        "') : ''));\n"
        "</script>\n";
    // Apart from the group's name, which appears in the title and in the report, and its rows, the
    // text is the same for all groups. Nothing here depends on where the page is saved, so the
    // caller picks the path.
    return page;
}

// Runs one launcher process per group and reads the verdict out of its output. The fixture adds no
// fields of its own, and Run only reads the root_ it inherits and otherwise works on locals. That
// matters because several threads call Run on the same fixture object at once: a member written
// there would be shared between the runs and would need a lock.
class DomConformanceTest : public PlatformTest {
protected:
    // Runs the group's page: the launcher's output and the seconds it took.
    // The launcher quits by itself after five minutes, so a page that never
    // ends fails its group; the slowest group takes over a minute in a
    // sanitized build on a loaded machine, so the screenshot waits for the
    // page as long (by default it would be taken after 15 seconds, before
    // the group's script has written its answers).
    std::string Run(const Group& group) {
        // Everything a run writes is named from this stem, so runs going on at the same time stay
        // apart. For the Node group it gives Node.html for the page, Node.png for the screenshot
        // and Node_device for the launcher's root, all under root_.
        const std::string base = root_ + "/" + group.interface;
        // The stream is a temporary, destroyed at the end of this statement, which flushes and
        // closes the file. The page is therefore complete on disk before the launcher is started
        // below. With a named stream the file could still be partly in the buffer at that point,
        // unless it were closed first.
        std::ofstream(base + ".html") << PageOf(group);
        // Starts out nonzero, so that if no exit status were ever stored the run would be noted as
        // abnormal below instead of passing for a clean exit with 0.
        int status = -1;
        // The steady clock cannot be set back or forward while the run goes on, so the seconds
        // shown are real elapsed time even if the system time changes. Taken after the page has
        // been written, so only the launcher's run is measured.
        const auto start = std::chrono::steady_clock::now();
        // The paths stand in single quotes because a group's name may contain a blank: Wrapper
        // lifetime would otherwise split into two arguments. Error output is merged into the
        // normal output, so the page's report is found whichever of the two streams it is written
        // to. Both times are in milliseconds, 300000 being the five minutes named above; they are
        // kept equal so that the screenshot's wait does not run out before the launcher's own
        // limit does. The separate root directory keeps parallel launchers from sharing stored
        // state.
        std::string output =
            RunCommand(std::string(VELKA_LAUNCHER_PATH) + " --headless --page-wait 300000 --exit-after 300000 --screenshot '" +
                           base + ".png' --root '" + base + "_device' '" + base + ".html' 2>&1",
                       status);
        // Added only when the exit was not clean, as a hint for whoever reads a failure, for
        // example when the launcher ended before the page could report. The status does not decide
        // the result: the test looks for the report's text alone.
        if (status != 0) output += "\nstatus " + std::to_string(status);
        // Covers the launcher's start and exit as well as the page's script, and also any slowing
        // by the other runs of the same batch. It is thus a measure of how near a group comes to
        // the five-minute limit, not of the speed of its rows.
        const auto took = std::chrono::steady_clock::now() - start;
        // The cast cuts off the fraction, so 61.9 seconds shows as 61 and anything under one
        // second as 0. The text goes after the launcher's output on a line of its own, where it
        // cannot split the report that the test searches for.
        output += "\n(" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(took).count()) + " s)";
        // Returns the launcher's text with the notes at its end and makes no check itself. The
        // checks are left to the test body, so the threads that call this only produce strings and
        // the expectations are all made from one thread, in table order.
        return output;
    }
};

// Goes through the table in batches: it starts a launcher for each group of the batch on its own
// thread, then collects the outputs in order and looks in each for the line that says all rows
// passed. Whatever else happens to a page, be it a syntax error, a crash or the time limit, shows
// up the same way, as that line not being there. The test passes only if each group delivered it.
TEST_F(DomConformanceTest, EveryInterfaceGivesTheAnswersOfItsTable) {
    // The first call builds the table here, before any thread exists. The reference is good for
    // the rest of the program, so the background runs can refer to its elements directly instead
    // of copying them.
    const std::vector<Group>& groups = Groups();
    // Upper bound on launchers running side by side. Each one has the same five minutes however
    // busy the machine is, so a higher number shortens the whole test only while the slowest group
    // still ends in time; a lower one lengthens it. The loop below uses it both as its step and as
    // the batch size, and the two must agree or groups would be skipped or run twice.
    constexpr std::size_t kAtOnce = 4;
    // Changed only by the collecting loop, on the test's own thread, so it needs no lock although
    // the runs themselves are parallel.
    std::size_t rows = 0;
    // One pass per batch, with start at 0, 4, 8 and so on. A batch is finished completely before
    // the next one starts, so one slow group holds up the groups after its batch but never more
    // than four launchers compete for the machine. The present 36 groups make nine batches, the
    // last one starting at 32.
    for (std::size_t start = 0; start < groups.size(); start += kAtOnce) {
        // Cuts the last batch short when the number of groups is not a multiple of four. With 37
        // groups the last start would be 36, and the end would be 37 and not 40, so groups[i]
        // stays within the vector.
        const std::size_t end = std::min(groups.size(), start + kAtOnce);
        // A new vector for each batch, so positions in it count from 0 again. Futures made by
        // std::async wait for their task when they are destroyed. If a get() below throws, leaving
        // this scope still waits for the other runs, and no thread is left using the fixture after
        // the test has ended.
        std::vector<std::future<std::string>> runs;
        // The async policy is given because the default one lets the library put a task off until
        // get() is called, and then the groups could run one after another. The lambda binds a
        // reference to the group itself and not to i, which has moved on by the time the thread
        // looks. The captured this is used just to call Run, and the fixture outlives the threads
        // because the batch waits for them.
        for (std::size_t i = start; i < end; ++i)
            runs.push_back(std::async(std::launch::async, [this, &group = groups[i]] { return Run(group); }));
        // A second loop, so that the whole batch has been started before the first wait. Waiting
        // in the loop above would let one launcher finish before the next began and undo the
        // parallel run. Results are read in table order, whichever run ends first, so failures are
        // listed in the same order each time.
        for (std::size_t i = start; i < end; ++i) {
            // Waits until this group's run is over and moves its output out; get() may be called
            // only once on a future. If the run threw an exception, it comes out here on the
            // test's thread. The index is taken from the batch's start: group 5 lies in the batch
            // starting at 4, so its future is runs[1].
            const std::string output = runs[i - start].get();
            // The group whose output was just read. Futures were added in the order of i, so the
            // same i belongs to both.
            const Group& group = groups[i];
            // Adds the size from the table, not a number read from the output, so groups that fail
            // or never report count as well. The total says how large the table is, not how many
            // rows passed.
            rows += group.rows.size();
            // Must match, character for character, the message that PageOf's script throws, so the
            // two have to be changed together. That includes the plural: a group with one row
            // reports 1 rows in both places. Since the row count is part of the text, a page that
            // ran fewer rows than the table holds does not pass. The words around the zero keep
            // other counts out: a report ending in rows, 10 failed does not contain rows, 0
            // failed.
            const std::string passed = "DOM " + std::string(group.interface) + ": " +
                                       std::to_string(group.rows.size()) + " rows, 0 failed";
            // An expectation and not an assertion, so one failing group does not stop the others
            // from being checked. On failure the whole output is printed. It holds the page's own
            // list of the rows that went wrong, each with its script, the answer it gave and the
            // one wanted, followed by the exit status if that was not 0 and the seconds taken.
            EXPECT_NE(output.find(passed), std::string::npos) << group.interface << ": " << output;
        }
    }
    // Guards against a table that has shrunk or lost its rows. A group without rows would report 0
    // rows, 0 failed and match its own success line, and with no groups at all the loops above
    // would check nothing, so without this line an empty table would pass. It is a floor and not
    // the exact size, so adding rows needs no change here.
    EXPECT_GE(rows, 100u);
}

}  // namespace
