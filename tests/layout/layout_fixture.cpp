/*
 * Sets up and frees the surroundings that the layout tests share. SetUp publishes the memory
 * manager, then the namespace table, and starts the layout module; TearDown frees boxes and
 * elements first and then undoes those steps in reverse.
 */
#include "layout_fixture.h"

#include "core/memory/memory_manager.h"
#include "doctree/namespaces/namespace_table.h"
#include "layout/content/container_content.h"
#include "layout/layout_module.h"

namespace velka {

PlainBox::~PlainBox() { delete content_; }

ContainerContent* PlainBox::GetContainer() { return content_ ? content_->GetContainer() : nullptr; }

void LayoutFixture::SetUp() {
    ASSERT_EQ(MemoryManager::Create(memory_), 0);
    GlobalMemoryManager = memory_;
    ASSERT_EQ(NamespaceTable::Create(table_), 0);
    GlobalNamespaceTable = table_;
    LayoutModule::Init();
}

void LayoutFixture::TearDown() {
    for (MarkupElement* element : made_) {
        delete element->GetLayoutBox();
        element->SetLayoutBox(nullptr);
    }
    // Backwards, so that a child is asked for its parent before the parent's subtree is deleted;
    // only parentless elements are deleted here, since the others go with their tree.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it)
        if (!(*it)->Parent()) DeleteElementSubtree(*it);
    LayoutModule::Shutdown();
    GlobalNamespaceTable = nullptr;
    delete table_;
    GlobalMemoryManager = nullptr;
    delete memory_;
}

MarkupElement* LayoutFixture::Make(int type, MarkupElement* parent) {
    auto* element = new MarkupElement;
    EXPECT_EQ(element->Construct(&tree_, 0, type, nullptr, 0), 0);
    if (parent) element->AppendTo(parent);
    made_.push_back(element);
    return element;
}

// Adding 0 reads the counter without changing it.
std::uint32_t LayoutFixture::Used() const { return memory_->AddUsed(0, false); }

}  // namespace velka
