#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "doctree/names/element_types.h"
#include "document_fixture.h"
#include "layout/boxes/block_box.h"
#include "layout/boxes/list_item_box.h"
#include "layout/content/container_content.h"
#include "layout/layout_module.h"
#include "layout/lines/line.h"

namespace velka {

// Pages through the real box factory: the root's block comes from the
// fixture, every element below it gets the box the factory chooses. Text
// is set in DejaVu Sans Mono at 16 pixels (10-pixel characters) on lines
// 20 high with the baseline at 15.
constexpr char16_t kRoot[] = u"display:block;font-family:monospace;font-size:16px;line-height:20px";

class FactoryLayoutTest : public DocumentLayoutTest {
protected:
    void SetUp() override {
        DocumentLayoutTest::SetUp();
        ASSERT_EQ(CharWidth(16), 10);
        // The module's own port: the box factory makes every box below the
        // root.
        LayoutModule::Init();
    }

    void TearDown() override {
        // The boxes of the nodes layout generated go with the fixture's own.
        for (MarkupElement* element : made_)
            for (MarkupElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
                if (child->InsertedBy() == kInsertedByLayout) DropBoxes(child);
        DocumentLayoutTest::TearDown();
    }
    static void DropBoxes(MarkupElement* element) {
        delete element->GetLayoutBox();
        element->SetLayoutBox(nullptr);
        for (MarkupElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            DropBoxes(child);
    }

    MarkupElement* Root() { return Element(kTagDiv, nullptr, kRoot); }

    // Blocks as "TAG x,y wxh", list items with "marker w h #n", lines as
    // "line x,y used/available hH bB", floats and positioned boxes placed
    // from an open line after the lines as "~TAG x,y wxh".
    static void DumpBox(std::ostringstream& out, MarkupElement* element, int depth) {
        auto* block = static_cast<BlockBox*>(element->GetLayoutBox());
        const char16_t* name = element->GetTagName();
        out << std::string(2 * depth, ' ') << std::string(name, name + std::char_traits<char16_t>::length(name))
            << " " << block->X() << "," << block->Y() << " " << block->GetWidth() << "x" << block->GetHeight();
        if (block->IsListItem()) {
            auto* item = static_cast<ListItemBox*>(block);
            out << " marker " << item->MarkerWidth() << " " << item->MarkerHeight() << " #"
                << (item->OrdinalWord() & ListItemMarker::kNumberMask);
        }
        out << "\n";
        ContainerContent* container = block->GetContainer();
        if (!container) return;
        for (ListLink* link = container->Entries().First(); link; link = link->Next()) {
            auto* entry = static_cast<VerticalLayoutElement*>(link);
            if (entry->IsLine()) {
                auto* line = static_cast<Line*>(entry);
                out << std::string(2 * depth + 2, ' ') << "line " << line->start_x << "," << line->top << " "
                    << line->used_width - line->TrailingSpace() << "/" << line->available_width << " h"
                    << line->height << " b" << line->baseline << "\n";
            } else if (LayoutBox* box = entry->GetBlockBox()) {
                DumpBox(out, box->GetElement(), depth + 1);
            }
        }
        DumpFloatsOnLines(out, element, depth + 1);
    }

    // The floats and positioned boxes placed from within a line (they sit
    // in no list of their container), after the container's entries,
    // marked "~".
    static void DumpFloatsOnLines(std::ostringstream& out, MarkupElement* element, int depth) {
        for (MarkupElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
            LayoutBox* box = child->GetLayoutBox();
            if (!box) continue;
            if ((box->IsFloat() || box->IsOutOfFlow()) && box->HasLineStart()) {
                std::ostringstream line;
                DumpBox(line, child, depth);
                out << std::string(2 * depth, ' ') << "~" << line.str().substr(2 * depth);
            } else if (!box->IsBlockBox()) {
                DumpFloatsOnLines(out, child, depth);
            }
        }
    }

    std::string LayoutAt(MarkupElement* root, int width) {
        std::string status = Layout(root, width);
        if (last_status_ != kLayoutDone) return status;
        std::ostringstream out;
        DumpBox(out, root, 0);
        return out.str();
    }

    MarkupElement* Item(MarkupElement* list, const std::u16string& style, const std::u16string& text) {
        MarkupElement* item = Element(kTagLi, list, u"display:list-item;" + style);
        Text(item, text);
        return item;
    }
};

}  // namespace velka
