/*
 * Manages shared lists of declarations: their use count, copying, merging and lookup by property
 * number. Copying reads each source through its virtual getters and rebuilds it with the Add
 * factories, so a copy shares no memory with its source. Merge clears replaced declarations out
 * with Take, which relies on Find, and then moves the incoming ones over in one go.
 */
#include "style/declarations/css_declaration_list.h"

#include <new>

#include "core/status.h"
#include "style/declarations/css_declaration_factories.h"
#include "style/declarations/css_owning_declarations.h"

namespace velka {
namespace {

// Appends a copy of one declaration; throws -2.
void CopyDeclaration(const CssDeclaration& source, CssDeclarationList* list) {
    int property = source.Property();
    bool important = source.IsImportant();
    switch (source.GetKind()) {
        case CssDeclaration::kKeyword:
            AddKeywordDecl(list, property, source.GetKeyword(), important);
            break;
        case CssDeclaration::kFontList:
            AddFontListDecl(list, property, source.GetFontList(), source.GetCount(), important);
            break;
        case CssDeclaration::kLong:
            AddLongDecl(list, property, source.GetLong(), important);
            break;
        case CssDeclaration::kString: {
            const char16_t* text = source.GetString();
            if (!text) return;
            int length = 0;
            while (text[length]) ++length;
            // The cast relies on kind 4 being reported by CssStringDecl alone; a new class with
            // that kind would break it.
            AddStringDecl(list, property, text, length, important,
                          static_cast<const CssStringDecl&>(source).IsUrl());
            break;
        }
        case CssDeclaration::kNumber:
            AddNumberDecl(list, property, source.GetValues(0), source.GetValueUnit(0), important);
            break;
        case CssDeclaration::kNumberPair:
            AddNumberPairDecl(list, property, source.GetValues(0), source.GetValues(1), source.GetValueUnit(0),
                              source.GetValueUnit(1), important);
            break;
        case CssDeclaration::kGenContent:
            AddGenContentDecl(list, property, source.GetGenContent(), source.GetCount(), important);
            break;
        case CssDeclaration::kNumberQuad: {
            std::uint16_t units[4];
            float numbers[4];
            for (int i = 0; i < 4; ++i) {
                units[i] = static_cast<std::uint16_t>(source.GetValueUnit(i));
                numbers[i] = source.GetValues(i);
            }
            AddNumberQuadDecl(list, property, units, numbers, important);
            break;
        }
        case CssDeclaration::kColor:
            AddColorDecl(list, property, source.GetLong(), important);
            break;
        default:
            return;
    }
    // The Add functions know only the important flag, so this one is set afterwards on the tail,
    // the copy just appended. Cases that append nothing must return before this point, or the flag
    // would land on an earlier declaration.
    if (source.IsUserOrigin()) static_cast<CssDeclaration*>(list->Last())->AddFlags(CssDeclaration::kUserOriginFlag);
}

}  // namespace

CssDeclarationList* CssDeclarationList::CreateOrThrow() {
    auto* list = new (std::nothrow) CssDeclarationList();
    if (!list) ThrowStatus(kStatusOutOfMemory);
    list->use_count_ = 1;
    return list;
}

void CssDeclarationList::Release() {
    // With two holders the first call takes the count from 2 to 1 and stops here; the second
    // reaches 0 and deletes.
    if (--use_count_ > 0) return;
    DeleteAll();
    delete this;
}

CssDeclarationList* CssDeclarationList::CopyOrThrow() const {
    CssDeclarationList* copy = CreateOrThrow();
    try {
        for (CssDeclaration* declaration = First(); declaration; declaration = Next(declaration))
            CopyDeclaration(*declaration, copy);
    } catch (int) {
        // The partial copy has just the one use from CreateOrThrow, so this deletes it with
        // everything copied so far.
        copy->Release();
        throw;
    }
    return copy;
}

CssDeclaration* CssDeclarationList::Find(int property) const {
    for (CssDeclaration* declaration = First(); declaration; declaration = Next(declaration))
        if (declaration->Property() == property) return declaration;
    return nullptr;
}

int CssDeclarationList::Merge(CssDeclarationList* incoming) {
    int changed = 0;
    // The loop walks the incoming list while Take unlinks from this one, so the two must be
    // different lists.
    for (CssDeclaration* declaration = incoming->First(); declaration; declaration = Next(declaration)) {
        CssDeclaration* existing = Take(declaration->Property());
        // If this list holds properties 5 and 7 and an equal number for 5 comes in, the old 5 is
        // deleted and the new one goes to the end: the order becomes 7, 5, yet the answer is 0.
        if (!existing || !existing->IsEqual(*declaration)) changed = 1;
        delete existing;
    }
    // Moved only after the loop, since otherwise Take could find and delete a declaration that had
    // just come in when the incoming list names a property twice.
    TakeAll(incoming);
    return changed;
}

CssDeclaration* CssDeclarationList::Take(int property) {
    CssDeclaration* declaration = Find(property);
    if (declaration) declaration->Unlink();
    return declaration;
}

}  // namespace velka
