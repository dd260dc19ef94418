/*
 * Checks UpdateObjectContent on small element trees: which elements end with the rebuild flag,
 * which with the reflow-dirty flag, and whether the object type resolver is asked at all. The
 * elements carry KindBox objects disguised as LayoutBox pointers, and KindPort turns them back
 * when a box is looked up. The fixture sets the port for each test, while a test that needs
 * decisions registers the resolver itself and picks the outcome through its answer and type
 * fields. The last argument of UpdateObjectContent says whether the document allows objects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cascade_fixture.h"
#include "doctree/element/attribute_entry.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "style/cascade/match_and_apply_style.h"
#include "style/declarations/css_declaration_factories.h"
#include "style/declarations/css_declaration_list.h"
#include "style/stack/layout_box_face.h"
#include "style/vocabulary/css_vocabulary.h"
#include "style/stack/object_content.h"

namespace velka {
namespace {

// A box of one kind: plain, image, replaced content or list item.
class KindBox : public LayoutBoxFace {
public:
    enum Kind { kPlain, kImage, kReplaced, kListItem };
    KindBox(MarkupElement* element, Kind kind) : element_(element), kind_(kind) {}
    MarkupElement* GetElement() const override { return element_; }
    bool IsImage() override { return kind_ == kImage; }
    // An image counts as replaced content too, so a caller that has to tell the two apart must
    // also ask IsImage.
    bool IsReplacedKind() override { return kind_ == kImage || kind_ == kReplaced; }
    bool IsListItem() override { return kind_ == kListItem; }

private:
    MarkupElement* element_;
    Kind kind_;
};

class KindPort : public LayoutPort {
public:
    // Undoes the cast made in Boxed, so only pointers stored there may arrive here. A null pointer
    // stays null, which is how an element without a box shows itself.
    LayoutBoxFace* Face(LayoutBox* box) override { return reinterpret_cast<KindBox*>(box); }
    int CreateLayoutBox(MarkupElement*, CascadeEntry*, LayoutContext*) override { return -2; }
    int StopCurrentLine(ContainerContent*, LayoutContext*) override { return kLayoutDone; }
    bool IsFirstContent(ContainerContent*, const MarkupElement*) override { return true; }
};

// Answers every OBJECT with one decision and counts the questions.
class FixedResolver : public ObjectTypeResolver {
public:
    // Writes shown_type for answer 3 alone; with another answer the caller's value stays as it
    // was.
    int ResolveObjectType(MarkupElement*, const UrlHandle* data, int& shown_type, bool wait) override {
        ++asked;
        EXPECT_NE(data, nullptr);
        EXPECT_FALSE(wait) << "a display change decides at once";
        if (answer == 3) shown_type = type;
        return answer;
    }
    int answer = 3;
    int type = kTagImg;
    int asked = 0;
};

class ObjectContentTest : public CascadeFixture {
protected:
    void SetUp() override {
        CascadeFixture::SetUp();
        SetLayoutPort(&port_);
    }
    void TearDown() override {
        // The elements hold raw pointers into boxes_, so these are cleared before the base class
        // tears down, and no element is left pointing at a KindBox.
        for (MarkupElement* element : boxed_) element->SetLayoutBox(nullptr);
        SetObjectTypeResolver(nullptr);
        SetLayoutPort(nullptr);
        CascadeFixture::TearDown();
    }

    // An element with a box of the kind (none for a null kind).
    MarkupElement* Boxed(int type, MarkupElement* parent, KindBox::Kind kind) {
        MarkupElement* element = Make(type, parent);
        // Each box is allocated on its own, so its address stays valid for the element when the
        // vector grows.
        boxes_.push_back(std::make_unique<KindBox>(element, kind));
        element->SetLayoutBox(reinterpret_cast<LayoutBox*>(boxes_.back().get()));
        boxed_.push_back(element);
        return element;
    }
    // An OBJECT with DATA (the resolver only passes the URL on).
    MarkupElement* Object(MarkupElement* parent, KindBox::Kind kind) {
        MarkupElement* object = Boxed(kTagObject, parent, kind);
        // The URL value travels as an address in integer form. The buffer lives as long as the
        // fixture, and FixedResolver only checks that the pointer is not null.
        EXPECT_EQ(object->SetAttr(kAttrData, kValueUrl, reinterpret_cast<std::intptr_t>(&url_stand_in_), false, 0,
                                  false),
                  0);
        return object;
    }
    static bool Rebuilt(const MarkupElement* e) { return e->Flags() & MarkupElement::kRebuildFlag; }
    static bool Dirty(const MarkupElement* e) { return e->Flags() & MarkupElement::kReflowDirtyFlag; }

    KindPort port_;
    FixedResolver resolver_;
    std::vector<std::unique_ptr<KindBox>> boxes_;
    std::vector<MarkupElement*> boxed_;
    alignas(8) char url_stand_in_[8] = {};
};

TEST_F(ObjectContentTest, AnObjectThatNowShowsAnImageIsRebuilt) {
    SetObjectTypeResolver(&resolver_);
    MarkupElement* body = Boxed(kTagBody, nullptr, KindBox::kPlain);
    MarkupElement* object = Object(Boxed(kTagDiv, body, KindBox::kPlain), KindBox::kPlain);
    UpdateObjectContent(body, &tree_, true);
    EXPECT_EQ(resolver_.asked, 1) << "the walk reaches the OBJECT inside the DIV";
    EXPECT_TRUE(Rebuilt(object));

    struct Case {
        int answer;
        int type;
        bool rebuilt;
    };
    // Answer 3 with a type other than OBJECT or EMBED asks for a rebuild, because the element now
    // needs a different kind of box. With answer 2 the image type is never handed over, so that
    // row must leave the element alone.
    const Case cases[] = {
        {3, kTagIframe, true}, {3, kTagObject, false}, {3, kTagEmbed, false}, {2, kTagImg, false},
    };
    for (const Case& c : cases) {
        resolver_.answer = c.answer;
        resolver_.type = c.type;
        // A fresh element for each row, since a rebuild flag left by an earlier row would hide a
        // wrong result.
        MarkupElement* other = Object(nullptr, KindBox::kPlain);
        UpdateObjectContent(other, &tree_, true);
        EXPECT_EQ(Rebuilt(other), c.rebuilt) << c.answer << " " << c.type;
    }
}

// Three ways to reach no decision: no resolver, a document that refuses objects, and an OBJECT
// without DATA. In the last two the resolver is registered, so a count of 0 proves it was not
// consulted.
TEST_F(ObjectContentTest, WithoutADecisionNothingChanges) {
    MarkupElement* object = Object(nullptr, KindBox::kPlain);
    UpdateObjectContent(object, &tree_, true);
    EXPECT_FALSE(Rebuilt(object)) << "no resolver registered: the type is not decided";
    EXPECT_FALSE(Dirty(object));

    SetObjectTypeResolver(&resolver_);
    MarkupElement* refused = Object(nullptr, KindBox::kPlain);
    UpdateObjectContent(refused, &tree_, false);
    EXPECT_EQ(resolver_.asked, 0) << "a document that does not allow objects does not classify them";
    EXPECT_FALSE(Rebuilt(refused));

    // Made with Boxed instead of Object, which would have set the DATA attribute.
    MarkupElement* plain = Boxed(kTagObject, nullptr, KindBox::kPlain);
    UpdateObjectContent(plain, &tree_, true);
    EXPECT_EQ(resolver_.asked, 0) << "an OBJECT without DATA";
}

TEST_F(ObjectContentTest, ImagesAndReplacedContentAreLaidOutAgain) {
    SetObjectTypeResolver(&resolver_);
    MarkupElement* image = Boxed(kTagImg, nullptr, KindBox::kImage);
    // Passes false on purpose: a plain image is laid out again even where objects are not allowed.
    UpdateObjectContent(image, &tree_, false);
    EXPECT_TRUE(Dirty(image));
    EXPECT_FALSE(Rebuilt(image));

    MarkupElement* shown_object = Object(nullptr, KindBox::kImage);
    UpdateObjectContent(shown_object, &tree_, true);
    EXPECT_TRUE(Dirty(shown_object));
    EXPECT_FALSE(Rebuilt(shown_object));
    EXPECT_EQ(resolver_.asked, 0) << "an OBJECT already shown as an image is not classified again";

    MarkupElement* hidden_object = Object(nullptr, KindBox::kReplaced);
    UpdateObjectContent(hidden_object, &tree_, false);
    EXPECT_TRUE(Rebuilt(hidden_object)) << "a document that no longer allows it rebuilds it";

    // The walk does not enter replaced content, nor elements without a box.
    MarkupElement* frame = Boxed(kTagIframe, nullptr, KindBox::kReplaced);
    // The same kind of box became dirty above when it was passed in directly, so a clean flag here
    // shows that the walk stopped at the frame.
    MarkupElement* inside = Boxed(kTagImg, frame, KindBox::kImage);
    MarkupElement* unboxed = Make(kTagDiv);
    MarkupElement* below = Boxed(kTagImg, unboxed, KindBox::kImage);
    UpdateObjectContent(frame, &tree_, true);
    UpdateObjectContent(unboxed, &tree_, true);
    EXPECT_FALSE(Dirty(inside));
    EXPECT_FALSE(Dirty(below));
}

TEST_F(ObjectContentTest, ListItemsWithAMarkerImageAreLaidOutAgain) {
    MarkupElement* list = Boxed(kTagUl, nullptr, KindBox::kPlain);
    MarkupElement* pictured = Boxed(kTagLi, list, KindBox::kListItem);
    MarkupElement* plain = Boxed(kTagLi, list, KindBox::kListItem);
    CssDeclarationList* image = CssDeclarationList::CreateOrThrow();
    static const char16_t kDot[] = u"dot.png";
    // 7 is the length of "dot.png" without the closing null.
    AddStringDecl(image, kCssPropertyListStyleImage, kDot, 7, false, true);
    SetDeclarations(pictured, image);
    MarkupElement* none = Boxed(kTagLi, list, KindBox::kListItem);
    // Applies the declarations just set, so that the computed style of this item names a marker
    // image. The item called plain gets neither declarations nor a restyle, and the one called
    // none gets an explicit none.
    MatchAndApplyStyle(pictured, &tree_, facts_, 2, 0, false);
    Restyle(none, u"list-style-image: none");
    UpdateObjectContent(none, &tree_, true);
    EXPECT_FALSE(Dirty(none)) << "a marker without image";
    UpdateObjectContent(plain, &tree_, true);
    EXPECT_FALSE(Dirty(plain));
    UpdateObjectContent(pictured, &tree_, true);
    EXPECT_TRUE(Dirty(pictured));
}

TEST_F(ObjectContentTest, RunningOutOfMemoryWhileClassifyingMarksTheTree) {
    SetObjectTypeResolver(&resolver_);
    // Stands for a failed allocation in the resolver. The failure must surface as an error on the
    // tree, not as a rebuild of the element.
    resolver_.answer = -2;
    MarkupElement* object = Object(nullptr, KindBox::kPlain);
    UpdateObjectContent(object, &tree_, true);
    EXPECT_FALSE(Rebuilt(object));
    EXPECT_NE(tree_.ErrorState(), 0);
    // Clears the error this test provoked, so that it does not reach the fixture's teardown.
    tree_.SetError(0);
}

}  // namespace
}  // namespace velka
