#pragma once

#include "core/containers/list_head.h"
#include "style/parser/css_term.h"
#include "style/parser/css_tokenizer.h"

namespace velka {

class CssCondition;
class CssDeclarationList;
class CssRule;
class CssSelector;
class CssStyleSheet;
class DocumentTree;
class UrlHandle;

// Parses one CSS text: a whole style sheet into its target sheet, a
// declaration list (a STYLE attribute) or one property value. A
// recursive-descent parser with CSS 2's error recovery; its actions build
// rules, selectors and declarations as they go, with no syntax tree.
class CssParser : public CssTokenizer {
public:
    static constexpr int kMaxTerms = 30;
    // Status thrown for a parse that failed as a whole (what was built
    // before stays).
    static constexpr int kParseFailed = -4097;

    // Facts about the document that the parse follows; the entry points
    // take them from the document.
    struct Mode {
        // Unitless lengths, colours without "#", IDs that start with a digit
        // and number-like class names are accepted.
        bool quirks = false;
        // Element and attribute names stay names (sheets of XML documents).
        bool xml = false;
        // Only colours, floats and backgrounds are taken from the sheet.
        bool restricted = false;
    };

    CssParser(CssStyleSheet* sheet, CssSourceText* source, const UrlHandle* base_url, DocumentTree* document,
              Mode mode);
    ~CssParser() override;

    // The first token delivered before the text: a declaration list or a
    // single value is parsed instead of a sheet.
    void SetStartToken(int token) { pending_token_ = token; }
    // The property of a single-value parse.
    void SetValueProperty(int property) { value_property_ = property; }

    // Runs the grammar; 0, else throws -2 (out of memory) or -4097.
    [[nodiscard]] int Parse();

    // The declaration list being filled; the caller takes a use of it.
    CssDeclarationList* CurrentDeclarations() const { return declarations_; }

    // What the property value parser reads.
    const CssTerm* Terms() const { return terms_; }
    int TermCount() const { return term_count_; }
    CssSourceText* Text() const { return Source(); }
    const Mode& GetMode() const { return mode_; }
    const UrlHandle* BaseUrl() const { return base_url_; }

private:
    // Thrown inside the parser for a syntax error; caught at the recovery
    // points of the grammar.
    struct SyntaxError {};

    int GetToken(CssTokenValue* value);
    void Advance();
    void SkipSpace();
    void Expect(int token);
    void EnterNesting();
    void LeaveNesting() { --nesting_; }

    void ParseSheet();
    void ParseSgmlList();
    bool ParseStatement();
    void RecoverStatement(bool top_level);
    void ParseCharsetRule();
    void ParseImportRule();
    void ParseNamespaceRule();
    void ParseUnknownAtRule();
    void ParseMediaRule();
    void DropPartialSelectors();
    int ParseMediaList();
    int ParseMediaQuery();
    bool ParseMediaFeature();
    void ParsePageRule();
    void ParseFontFaceRule();
    void ParseRuleset();
    void ParseDeclarationBlock();
    void ParseDeclarations();
    void ParseDeclaration();
    void RecoverDeclaration();
    int ParseProperty(bool dashed);
    void ParseBlock();
    void ParseAnyList(int closing);
    void ParseAny();

    void ParseExpr();
    void ParseExprInto(bool store);
    bool StartsTerm() const;
    CssTerm ParseTerm();
    CssTerm ParseNumericTerm(float sign);
    CssTerm ParseFunctionTerm();
    CssTerm ParseRgbTerm();
    CssTerm ParseCounterTerm(int kind);
    CssTerm ParseRectTerm();
    int ParseSeparator();
    bool ParsePrio();
    void StoreTerm(const CssTerm& term);
    CssTerm TokenTerm(int kind) const;

    // Selector grammar. A specifier answers its condition, or null when it
    // is invalid.
    bool ParseSelectorList();
    bool ParseSelector();
    bool ParseSimpleSelector();
    bool ParseNamespacedName(int namespace_index);
    void AddElementSelector(const CssTokenValue& name);
    bool ParseSpecifiersOpt(bool valid);
    bool AddSpecifier(bool valid, CssCondition* condition);
    bool IsSpecifierStart() const;
    bool IsSelectorStart() const;
    CssCondition* ParseSpecifier();
    CssCondition* ParseAttributeSelector();
    CssCondition* ParsePseudo();
    CssSelector* LastChainSelector() const;
    void DropChain();

    void RunPropertyValue(int property, bool important);
    void NewDeclarationList();
    char16_t* CopyTokenText(const CssTokenValue& value) const;
    const char16_t* TokenName(const CssTokenValue& value, int limit);

    CssStyleSheet* sheet_;
    DocumentTree* document_;
    Mode mode_;
    const UrlHandle* base_url_;
    int media_mask_ = 0xFFF;
    CssTerm terms_[kMaxTerms];
    int term_count_ = 0;
    CssDeclarationList* declarations_ = nullptr;
    bool imports_allowed_ = true;
    int pending_token_ = 0;
    ListHead chain_;
    CssRule* current_rule_ = nullptr;
    int value_property_ = -1;
    int nesting_ = 0;

    int token_ = 0;
    CssTokenValue value_;
};

}  // namespace velka
