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

struct Row {
    const char* script;
    const char* expected;
};

struct Group {
    const char* interface;
    std::vector<Row> rows;
};

// The fixture each row starts from: <div id="fix"><p id="a">alpha</p>
// <p id="b" name="b">beta <i>bold</i></p><ul id="l"><li>1<li>2<li>3</ul>
// </div>, built again before every row; $ finds by id.
const std::vector<Group>& Groups() {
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
         }},
        {"Element",
         {
             {"fix.tagName + ' ' + $('l').tagName", "DIV UL"},
             {"'[' + fix.getAttribute('nothing') + ']'", "[]"},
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
    return groups;
}

// A row as a JavaScript string literal.
std::string Quoted(const char* text) {
    std::string out = "\"";
    for (const char* c = text; *c; ++c) {
        if (*c == '"' || *c == '\\') out += '\\';
        out += *c;
    }
    return out + "\"";
}

std::string PageOf(const Group& group) {
    std::string page =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<title>" + std::string(group.interface) +
        "</title><div id=\"fix\"></div><script>\n"
        "function $(id) { return document.getElementById(id); }\n"
        "function text(t) { return document.createTextNode(t); }\n"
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
    for (const Row& row : group.rows)
        page += "  [" + Quoted(row.script) + ", " + Quoted(row.expected) + "],\n";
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
    return page;
}

class DomConformanceTest : public PlatformTest {
protected:
    // Runs the group's page: the launcher's output and the seconds it took.
    // The launcher quits by itself after five minutes, so a page that never
    // ends fails its group; the slowest group takes over a minute in a
    // sanitized build on a loaded machine.
    std::string Run(const Group& group) {
        const std::string base = root_ + "/" + group.interface;
        std::ofstream(base + ".html") << PageOf(group);
        int status = -1;
        const auto start = std::chrono::steady_clock::now();
        std::string output =
            RunCommand(std::string(VELKA_LAUNCHER_PATH) + " --headless --exit-after 300000 --screenshot '" +
                           base + ".png' --root '" + base + "_device' '" + base + ".html' 2>&1",
                       status);
        if (status != 0) output += "\nstatus " + std::to_string(status);
        const auto took = std::chrono::steady_clock::now() - start;
        output += "\n(" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(took).count()) + " s)";
        return output;
    }
};

TEST_F(DomConformanceTest, EveryInterfaceGivesTheAnswersOfItsTable) {
    const std::vector<Group>& groups = Groups();
    constexpr std::size_t kAtOnce = 4;
    std::size_t rows = 0;
    for (std::size_t start = 0; start < groups.size(); start += kAtOnce) {
        const std::size_t end = std::min(groups.size(), start + kAtOnce);
        std::vector<std::future<std::string>> runs;
        for (std::size_t i = start; i < end; ++i)
            runs.push_back(std::async(std::launch::async, [this, &group = groups[i]] { return Run(group); }));
        for (std::size_t i = start; i < end; ++i) {
            const std::string output = runs[i - start].get();
            const Group& group = groups[i];
            rows += group.rows.size();
            const std::string passed = "DOM " + std::string(group.interface) + ": " +
                                       std::to_string(group.rows.size()) + " rows, 0 failed";
            EXPECT_NE(output.find(passed), std::string::npos) << group.interface << ": " << output;
        }
    }
    EXPECT_GE(rows, 100u);
}

}  // namespace
