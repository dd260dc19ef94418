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
#include "layout/tables/collapsed_table_content.h"
#include "layout/tables/table_caption_box.h"
#include "layout/tables/table_cell_box.h"
#include "layout/tables/table_content.h"
#include "layout/tables/table_row_box.h"
#include "layout/tables/table_row_group_box.h"

namespace velka {

// Pages through the real box factory: the root's block comes from the
// fixture, every element below it gets the box the factory chooses. Text
// is set in DejaVu Sans Mono at 16 pixels (10-pixel characters) on lines
// 20 high with the baseline at 15 (kRoot).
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
        if (TableContent* table = block->GetTableContent()) {
            DumpTable(out, table, depth + 1);
            return;
        }
        DumpEntries(out, block->GetContainer(), depth);
        DumpFloatsOnLines(out, element, depth + 1);
    }

    // The lines and blocks of a container, one level deeper than depth.
    static void DumpEntries(std::ostringstream& out, ContainerContent* container, int depth) {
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
    }

    // A table's captions ("CAPTION x,y wxh" with their content below), row
    // groups ("TBODY y hH"), rows ("TR y hH") and cells ("TD x wW hH
    // +offset" with their content below).
    static void DumpTable(std::ostringstream& out, TableContent* table, int depth) {
        auto name = [](LayoutBox* box) {
            const char16_t* tag = box->GetElement()->GetTagName();
            return std::string(tag, tag + std::char_traits<char16_t>::length(tag));
        };
        for (ListLink* entry = table->Entries().First(); entry; entry = entry->Next()) {
            if (TableCaptionBox* caption = static_cast<TableEntry*>(entry)->Caption()) {
                out << std::string(2 * depth, ' ') << name(caption) << " " << caption->X() << "," << caption->Y()
                    << " " << caption->GetWidth() << "x" << caption->GetHeight() << "\n";
                DumpEntries(out, caption->GetContainer(), depth);
                continue;
            }
            TableRowGroupBox* group = static_cast<TableEntry*>(entry)->Group();
            out << std::string(2 * depth, ' ') << name(group) << " " << group->Y() << " h" << group->GetHeight() << "\n";
            for (ListLink* link = group->Rows().First(); link; link = link->Next()) {
                TableRowBox* row = RowOf(link);
                out << std::string(2 * depth + 2, ' ') << name(row) << " " << row->Y() << " h" << row->GetHeight()
                    << "\n";
                for (ListLink* face = row->Cells().First(); face; face = face->Next()) {
                    TableCellBox* cell = static_cast<TableCellFace*>(face)->Cell();
                    out << std::string(2 * depth + 4, ' ') << name(cell) << " " << cell->X() << " w" << cell->GetWidth()
                        << " h" << cell->GetHeight() << " +" << cell->ContentOffset() << "\n";
                    DumpEntries(out, cell->GetContainer(), depth + 2);
                }
            }
        }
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
