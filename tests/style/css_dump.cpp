/*
 * Turns parsed style sheets into plain ASCII text, so that parser results can be compared as
 * strings. A sheet is written rule by rule, a rule as its selectors, bookkeeping numbers and
 * declarations, and each level builds on the text of the level below. Values without a known name
 * are written as numbers instead of being dropped, which keeps unexpected parser output visible.
 * Nothing here changes or owns the objects it reads, and changing a format changes the text for
 * whoever compares it.
 */
#include "css_dump.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "doctree/names/markup_names.h"
#include "style/declarations/css_declaration_list.h"
#include "style/declarations/css_owning_declarations.h"
#include "style/sheets/css_rule.h"
#include "style/sheets/css_style_sheet.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

// Null gives an empty string. Printable ASCII passes through and any other UTF-16 unit becomes its
// hexadecimal value, so 0xE9 is written as <E9> and a character outside the basic plane as two
// such groups, one for each surrogate.
std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text) {
        if (*text >= 0x20 && *text < 0x7F) {
            out += static_cast<char>(*text);
        } else {
            char hex[12];
            std::snprintf(hex, sizeof hex, "<%X>", *text);
            out += hex;
        }
    }
    return out;
}

std::string Joined(const char* prefix, const std::string& text, const char* suffix) {
    std::string out = prefix;
    out.append(text);
    out.append(suffix);
    return out;
}

namespace {

std::string Number(float number) {
    char text[32];
    // The %g format drops trailing zeros and keeps six significant digits: 12.5 gives "12.5" and
    // 3.0 gives "3".
    std::snprintf(text, sizeof text, "%g", number);
    return text;
}

std::string Unit(int unit) {
    const char* suffix = CssUnitSuffix(unit);
    // An empty suffix is right for a plain number but would hide an unknown unit, so any other
    // unit without a suffix is written as "u" and its value, such as u300.
    if (*suffix || unit == kCssUnitNumber) return suffix;
    return Joined("u", std::to_string(unit));
}

// Markup names as sheets are written: in lower case.
std::string Lower(const char* text) {
    std::string name = text ? text : "?";
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

std::string LowerProperty(int property) {
    // There is no fallback for null as in Lower, so the property must be one that has a name.
    std::string name = CssPropertyName(property);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

std::string DumpCondition(const CssCondition& condition) {
    switch (condition.Type()) {
        case CssCondition::kId: return Joined("#", Narrow(condition.Text()));
        case CssCondition::kClass: return Joined(".", Narrow(condition.Text()));
        case CssCondition::kPseudo: {
            char bits[16];
            // Pseudo conditions are written by their value in hexadecimal, so 18 appears as ":12";
            // an argument, if there is one, follows in parentheses.
            std::snprintf(bits, sizeof bits, ":%x", condition.Value());
            std::string out = bits;
            if (condition.Text()) out += Joined("(", Narrow(condition.Text()), ")");
            return out;
        }
        default: break;
    }
    // The attribute by name: as written, or for the rendered image size
    // "$width" and "$height".
    std::string out = "[";
    switch (condition.Value()) {
        case CssCondition::kKeyByName: out += Narrow(condition.Text()); break;
        case CssCondition::kKeyImageWidth: out += "$width"; break;
        case CssCondition::kKeyImageHeight: out += "$height"; break;
        default: out += Lower(AttrKeyToName(condition.Value())); break;
    }
    // The number after "t" is the condition type, which tells apart the ways of comparing an
    // attribute without needing a name for each.
    out += " t" + std::to_string(condition.Type());
    if (CssCondition::IsNumeric(condition.Type())) {
        out += Joined(" ", std::to_string(condition.GetNumber()));
    } else if (condition.Type() != CssCondition::kAttrExists && condition.Text()) {
        const char16_t* value = condition.Text();
        // When the attribute is identified by name, one buffer holds the name, a terminator and
        // then the value. For "lang" followed by "en", the length 4 plus 1 leads to the "en".
        // Without this step the name would be printed as the value.
        if (condition.Value() == CssCondition::kKeyByName) value += std::char_traits<char16_t>::length(value) + 1;
        out += " '" + Narrow(value) + "'";
    }
    return out + "]";
}

std::string DumpSelector(const CssSelector& selector) {
    // Three cases: any element is "*", an element known only by name prints its own name as
    // written, and a known type is looked up in the table and put in lower case.
    std::string out = selector.ElementType() == CssSelector::kAnyElement     ? std::string(1, '*')
                      : selector.ElementType() == CssSelector::kNamedElement ? Narrow(selector.Name())
                                                                             : Lower(HtmlTagTypeToName(selector.ElementType()));
    if (selector.Namespace() != CssSelector::kAnyNamespace)
        out += Joined("{ns", std::to_string(selector.Namespace()), "}");
    for (CssCondition* condition = selector.FirstCondition(); condition;
         condition = CssSelector::NextCondition(condition))
        out += DumpCondition(*condition);
    return out;
}

}  // namespace

std::string DumpDeclaration(const CssDeclaration& declaration) {
    std::string out = LowerProperty(declaration.Property()) + ":";
    switch (declaration.GetKind()) {
        case CssDeclaration::kKeyword: {
            int keyword = declaration.GetKeyword();
            // For text-decoration the keyword slot holds a set of bits, so looking it up as a
            // keyword would print a wrong name. Only none and inherit are real keywords there and
            // take the usual path below.
            if (declaration.Property() == kCssPropertyTextDecoration && keyword != kCssKeywordNone &&
                keyword != kCssKeywordInherit) {
                char bits[16];
                std::snprintf(bits, sizeof bits, "bits %x", keyword);
                out += bits;
                break;
            }
            const char16_t* name = CssKeywordName(declaration.GetKeyword());
            out += name ? Narrow(name) : Joined("k", std::to_string(declaration.GetKeyword()));
            break;
        }
        case CssDeclaration::kLong: out += "long " + std::to_string(declaration.GetLong()); break;
        case CssDeclaration::kColor: {
            char hex[16];
            std::snprintf(hex, sizeof hex, "color %x", static_cast<unsigned>(declaration.GetLong()));
            out += hex;
            break;
        }
        case CssDeclaration::kString:
            // A string without text prints as '' just like an empty one, because Narrow turns null
            // into nothing.
            out += std::string(static_cast<const CssStringDecl&>(declaration).IsUrl() ? "url " : "text ") + "'" +
                   Narrow(declaration.GetString()) + "'";
            break;
        case CssDeclaration::kNumber:
            out += Number(declaration.GetValues(0)) + Unit(declaration.GetValueUnit(0));
            break;
        case CssDeclaration::kNumberPair:
            out += Number(declaration.GetValues(0)) + Unit(declaration.GetValueUnit(0)) + " " +
                   Number(declaration.GetValues(1)) + Unit(declaration.GetValueUnit(1));
            break;
        case CssDeclaration::kNumberQuad:
            out += "rect(";
            for (int i = 0; i < 4; ++i) {
                if (i) out += " ";
                // A side of the rectangle that is auto has the keyword in its unit slot; its
                // number means nothing then and is not printed.
                out += declaration.GetValueUnit(i) == kCssKeywordAuto
                           ? "auto"
                           : Number(declaration.GetValues(i)) + Unit(declaration.GetValueUnit(i));
            }
            out += ")";
            break;
        case CssDeclaration::kGenContent: {
            out += "items(";
            const CssGenContentItem* items = declaration.GetGenContent();
            for (int i = 0; i < declaration.GetCount(); ++i) {
                if (i) out += " ";
                out += std::to_string(items[i].type) + "=";
                // The item's type decides whether its text or its number is valid, so HasText has
                // to be asked before either is used.
                out += items[i].HasText() ? Joined("'", Narrow(items[i].text), "'") : std::to_string(items[i].number);
            }
            out += ")";
            break;
        }
        // Only the number of fonts is written, so two lists of equal length with different fonts
        // give the same text.
        case CssDeclaration::kFontList: out += "fonts " + std::to_string(declaration.GetCount()); break;
        default: out += "?"; break;
    }
    if (declaration.IsImportant()) out += " !important";
    if (declaration.IsUserOrigin()) out += " user";
    if (declaration.Flags() & CssDeclaration::kPseudoMask) {
        char bits[16];
        // The shift by 8 moves the pseudo bits to the low end, so a masked value of 0x200 is
        // written as "p2".
        std::snprintf(bits, sizeof bits, " p%x", (declaration.Flags() & CssDeclaration::kPseudoMask) >> 8);
        out += bits;
    }
    return out;
}

std::string DumpDeclarations(const CssDeclarationList* list) {
    std::string out;
    // A missing list reads "null" while an empty one gives an empty string, so the two can be told
    // apart in a dump.
    if (!list) return "null";
    for (CssDeclaration* declaration = list->First(); declaration; declaration = CssDeclarationList::Next(declaration)) {
        if (!out.empty()) out += "; ";
        out += DumpDeclaration(*declaration);
    }
    return out;
}

std::string DumpRule(const CssRule& rule) {
    std::string chain;
    for (CssSelector* selector = rule.FirstSelector(); selector; selector = CssRule::NextSelector(selector)) {
        if (!chain.empty()) {
            int combinator = selector->Combinator();
            // Selectors are stored from right to left, so each further one is put in front of the
            // text so far, and its own combinator joins it to its right-hand neighbour. For "div >
            // p" the chain starts as "p"; then div, marked as child, turns it into "div > p".
            chain = DumpSelector(*selector) + (combinator == CssSelector::kChild ? " > "
                                               : combinator == CssSelector::kAdjacentSibling ? " + "
                                                                                             : " ") +
                    chain;
        } else {
            chain = DumpSelector(*selector);
        }
    }
    char flags[64];
    // The order follows "@", the specificity "s" and the rule flags, in hexadecimal, "m".
    std::snprintf(flags, sizeof flags, " @%d s%d m%x", static_cast<int>(rule.Order()), rule.Specificity(),
                  rule.Flags());
    return chain + flags + " {" + DumpDeclarations(rule.Declarations()) + "}";
}

std::string DumpSheet(const CssStyleSheet& sheet) {
    std::vector<const CssRule*> rules;
    // Rules are spread over one list for each element type, so all lists have to be gathered
    // before the sequence of the sheet can be restored.
    for (int type = CssSelector::kAnyElement; type < CssSelector::kAnyElement + CssStyleSheet::kRuleListCount; ++type)
        for (ListLink* link = sheet.RulesFor(type)->First(); link; link = link->Next())
            rules.push_back(static_cast<const CssRule*>(link));
    // Sorting by order brings the rules back into one sequence. The sort is stable, so rules with
    // the same order stay as they were gathered and the output does not vary between runs.
    std::stable_sort(rules.begin(), rules.end(),
                     [](const CssRule* a, const CssRule* b) { return a->Order() < b->Order(); });
    std::string out;
    for (const CssRule* rule : rules) out += DumpRule(*rule) + "\n";
    // Page rules are kept apart from the lists above, so they come last, in the order of their own
    // list and not at their place among the other rules.
    for (ListLink* link = sheet.PageRules().First(); link; link = link->Next()) {
        auto* page = static_cast<const CssPageRule*>(link);
        out += "@page " + (page->Name() ? Narrow(page->Name()) + " " : "") + DumpRule(*page) + "\n";
    }
    return out;
}

}  // namespace velka
