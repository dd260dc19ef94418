/*
 * Brings up the global services that styling depends on, builds elements for a test and runs the
 * cascade over them. Elements and declaration lists are recorded in made_ and lists_ as they
 * arrive, and TearDown frees them while the globals still stand. Style text is parsed into a
 * declaration list, the list's pointer becomes the value of the STYLE attribute, and
 * MatchAndApplyStyle followed by ComputeElementProperties turns it into a record.
 */
#include "cascade_fixture.h"

#include <vector>

#include "core/memory/memory_manager.h"
#include "doctree/names/attr_keys.h"
#include "style/cascade/match_and_apply_style.h"
#include "style/cascade/style_module.h"
#include "style/computed/compute_element_properties.h"
#include "style/declarations/css_declaration_list.h"
#include "style/parser/css_parse_entry_points.h"

namespace velka {

void CascadeFixture::SetUp() {
    ASSERT_EQ(MemoryManager::Create(memory_), 0);
    GlobalMemoryManager = memory_;
    ASSERT_EQ(NamespaceTable::Create(table_), 0);
    GlobalNamespaceTable = table_;
    ASSERT_EQ(HintEntryCache::Create(GlobalHintEntryCache), 0);
    ASSERT_EQ(StyleModule::Init(), 0);
}

void CascadeFixture::TearDown() {
    // A child is made after its parent, so walking backwards reads Parent() while the child still
    // exists. Only parentless elements are deleted here, since their subtrees go with them.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it)
        if (!(*it)->Parent()) DeleteElementSubtree(*it);
    for (CssDeclarationList* list : lists_) list->Release();
    StyleModule::Shutdown();
    HintEntryCache::Destroy(GlobalHintEntryCache);
    GlobalNamespaceTable = nullptr;
    delete table_;
    GlobalMemoryManager = nullptr;
    delete memory_;
}

CascadedProps CascadeFixture::ComputeBelow(MarkupElement* element, MarkupElement* document_root,
                                          const CascadeRootFacts& root) {
    std::vector<MarkupElement*> chain;
    // Inserting at the front turns the upward walk into outermost-first order. The document root
    // itself is left out.
    for (MarkupElement* e = element; e && e != document_root; e = e->ParentElement()) chain.insert(chain.begin(), e);
    CascadedProps parent;
    CascadedProps record;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        MatchAndApplyStyle(chain[i], &tree_, facts_, 2, 0, false);
        // The outermost element gets a null parent and so starts from the root facts; a later one
        // inherits from the record copied in the step before.
        ComputeElementProperties(chain[i], record, i == 0 ? nullptr : &parent, &tree_, facts_, &root);
        parent = record;
    }
    return record;
}

MarkupElement* CascadeFixture::Make(int type, MarkupElement* parent) {
    auto* element = new MarkupElement;
    // EXPECT is used because ASSERT cannot return from a function with a result.
    EXPECT_EQ(element->Construct(&tree_, 0, type, nullptr, 0), 0);
    if (parent) element->AppendTo(parent);
    made_.push_back(element);
    return element;
}

void CascadeFixture::SetStyle(MarkupElement* element, const std::u16string& style) {
    CssDeclarationList* list = nullptr;
    if (!style.empty()) {
        int status = 0;
        list = ParseDeclarationText(style.data(), static_cast<int>(style.size()), nullptr, &tree_, &status);
        EXPECT_EQ(status, 0) << "STYLE " << std::string(style.begin(), style.end());
        ASSERT_NE(list, nullptr);
        lists_.push_back(list);
    }
    ASSERT_EQ(element->SetAttr(kAttrStyle, kValueDeclarations, reinterpret_cast<std::intptr_t>(list), false, 0,
                               false),
              0);
}

void CascadeFixture::SetDeclarations(MarkupElement* element, CssDeclarationList* list) {
    // Recorded before the assertion, so that TearDown releases the list even when SetAttr fails.
    lists_.push_back(list);
    ASSERT_EQ(element->SetAttr(kAttrStyle, kValueDeclarations, reinterpret_cast<std::intptr_t>(list), false, 0,
                               false),
              0);
}

int CascadeFixture::Restyle(MarkupElement* element, const std::u16string& style) {
    SetStyle(element, style);
    return MatchAndApplyStyle(element, &tree_, facts_, 2, 0, true);
}

const HintEntry* CascadeFixture::Find(const MarkupElement* element, int code) {
    for (int i = 0; i < element->HintCount(); ++i)
        if (Hints(element)[i].code == code) return &Hints(element)[i];
    return nullptr;
}

std::vector<int> CascadeFixture::Codes(const MarkupElement* element) {
    std::vector<int> codes;
    for (int i = 0; i < element->HintCount(); ++i) codes.push_back(Hints(element)[i].code);
    return codes;
}

}  // namespace velka
