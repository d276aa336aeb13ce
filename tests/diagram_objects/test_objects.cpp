// Object model: class registries, construction, links and destruction.
#include "DCGeometry.h"
#include "DiagramFixtures.h"

#include <gtest/gtest.h>

namespace {

// A class takes part in the registry through its class record. The record is a function-local
// static, so its address is the same on each call, and the registry tests compare addresses.
// ClassType has to be overridden as well, or an object would report its ancestor's name.
class TTestVertex : public TDCVertex {
public:
  using TDCVertex::TDCVertex;
  static const TDCObjectClass &StaticClass() {
    static const TDCObjectClass cls = DCMakeClass<TTestVertex, TDCVertex>("TTestVertex");
    return cls;
  }
  const TDCObjectClass &ClassType() const override { return StaticClass(); }
};

// Another class under a name that is taken.
class TImpostor : public TDCCustomVertex {
public:
  // The record has the same name as TTestVertex's but another address and ancestor, which is what
  // the registry must tell apart.
  static const TDCObjectClass &StaticClass() {
    static const TDCObjectClass cls = DCMakeClass<TImpostor, TDCCustomVertex>("TTestVertex");
    return cls;
  }
  const TDCObjectClass &ClassType() const override { return StaticClass(); }
};

// An empty string means that nothing was thrown. Only EDCError is caught; any other exception goes
// on and fails the test.
std::string RegisterError(const std::function<void()> &Register) {
  try {
    Register();
  } catch (const EDCError &e) {
    return e.what();
  }
  return {};
}

TEST(ClassRegistry, RegistersAncestorsAndRefusesATakenName) {
  // One call registers the whole chain of ancestors, so the three lookups below it succeed without
  // calls of their own. Names are matched with their case.
  RegisterDiagramClass(TTestVertex::StaticClass());
  EXPECT_EQ(FindDiagramClass("TTestVertex"), &TTestVertex::StaticClass());
  EXPECT_EQ(FindDiagramClass("TDCVertex"), &TDCVertex::StaticClass());
  EXPECT_EQ(FindDiagramClass("TDCCustomVertex"), &TDCCustomVertex::StaticClass());
  EXPECT_EQ(FindDiagramClass("TDCObject"), &TDCObject::StaticClass());
  EXPECT_EQ(FindDiagramClass("ttestvertex"), nullptr);
  EXPECT_EQ(FindDiagramClass("TDCTextBox"), nullptr); // never registered by anyone
  EXPECT_TRUE(TTestVertex::StaticClass().InheritsFrom(TDCCustomVertex::StaticClass()));

  RegisterDiagramClass(TTestVertex::StaticClass()); // the same class again is fine
  EXPECT_EQ(RegisterError([] { RegisterDiagramClass(TImpostor::StaticClass()); }),
            "Class already registered: TTestVertex");
  // A second root under the name "TDCObject" is neither an error nor a replacement: the first
  // record stays. It is static because registered records are found again by address and must
  // outlive the call.
  static const TDCObjectClass otherRoot{"TDCObject", nullptr, {}};
  EXPECT_EQ(RegisterError([] { RegisterDiagramClass(otherRoot); }), "");
  EXPECT_EQ(FindDiagramClass("TDCObject"), &TDCObject::StaticClass());

  // The record's factory makes an object without arguments. TDCObject has none, so Create has to
  // be tested before it is called on a class found by name.
  auto blank = FindDiagramClass("TTestVertex")->Create();
  EXPECT_EQ(blank->ClassName(), "TTestVertex");
  EXPECT_FALSE(TDCObject::StaticClass().Create);

  RegisterDataObjectClass(TTestData::StaticClass());
  EXPECT_EQ(FindDataObjectClass("TTestData"), &TTestData::StaticClass());
  EXPECT_EQ(FindDataObjectClass("TDCDataObject"), &TDCDataObject::StaticClass());
  // The data object registry keeps the same rule: even with the right ancestor, another record
  // under a taken name is refused.
  static const TDCDataObjectClass otherData{"TTestData", &TDCDataObject::StaticClass(), {}};
  EXPECT_EQ(RegisterError([] { RegisterDataObjectClass(otherData); }),
            "Class already registered: TTestData");
}

TEST(Construction, HandlesAndPlainVertices) {
  // Without a style the size is 100 x 50 around the given point. The Id stays 0, as no diagram has
  // taken the vertex in.
  TDCCustomVertex v({200, 100});
  EXPECT_EQ(v.Kind, okVertex);
  EXPECT_EQ(v.Id, 0);
  EXPECT_EQ(v.Rect(), (TDCRect{150, 75, 250, 125}));
  std::vector<std::uint8_t> kinds;
  for (TDCHandle *h : v.Handles()) {
    kinds.push_back(h->HandleKind);
    EXPECT_EQ(h->Links, TDCObjectList{&v});
    EXPECT_EQ(h->Kind, okHandle);
  }
  // The handles are stored clockwise from the top left, not in reading order.
  EXPECT_EQ(kinds, (std::vector<std::uint8_t>{hkTopLeft, hkTopRight, hkBottomRight, hkBottomLeft}));
  EXPECT_EQ(v.CornerHandle(hkBottomLeft)->Pos(), (TDCPoint{150, 125}));
  // A handle's bounds reach 4 units to each side of its corner at (150, 75).
  EXPECT_EQ(v.CornerHandle(hkTopLeft)->Bounds, (TDCRect{146, 71, 154, 79}));
}

TEST(Construction, StyledVerticesTakeACopyOfTheNamedStyle) {
  auto lib = MakeTestLibrary();
  TDCVertex v({100, 100}, "Box", lib.get());
  EXPECT_EQ(v.Rect(), (TDCRect{40, 70, 160, 130}));
  EXPECT_EQ(v.Style().Name, "Box");
  EXPECT_EQ(v.Style().Width, 120);
  EXPECT_EQ(v.Style().AttachRule, arNearestSide);
  EXPECT_EQ(v.Style().DataItems.size(), 2u);
  // at() throws on an empty list, which matters here because the size is asserted only further
  // down.
  EXPECT_EQ(v.Style().ListItems.at(0)->Lines, lib->VertexStyles[0]->ListItems[0]->Lines);
  EXPECT_NE(&v.Style(), lib->VertexStyles[0].get());
  ASSERT_EQ(v.Style().ListItems.size(), 1u);
  EXPECT_EQ(v.Style().ListItems[0]->Top, RelCoord(0, orNear, true)); // layout ran
  // A change in the library after construction must not reach the vertex, which has its own copy.
  lib->VertexStyles[0]->Width = 999;
  EXPECT_EQ(v.Style().Width, 120);

  // Half sizes round to even: 155 x 95 centred on (100, 100).
  lib->VertexStyles[0]->Width = 155;
  lib->VertexStyles[0]->Height = 95;
  EXPECT_EQ(TDCVertex({100, 100}, "Box", lib.get()).Rect(), (TDCRect{22, 52, 177, 147}));

  // Style names are matched with their case. A name that isn't found, like a missing library,
  // leaves a default style with an empty name and the 100 x 50 size.
  TDCVertex unknown({100, 100}, "box", lib.get());
  EXPECT_EQ(unknown.Rect(), (TDCRect{50, 75, 150, 125}));
  EXPECT_EQ(unknown.Style().Name, "");
  EXPECT_EQ(TDCVertex({0, 0}, "Box", nullptr).Style().Name, "");

  // A fixed-size style keeps its size whatever rectangle is set.
  TDCVertex fixed({100, 100}, "Fixed", lib.get());
  fixed.SetRect({0, 0, 500, 500});
  EXPECT_EQ(fixed.Rect(), (TDCRect{0, 0, 80, 40}));
}

TEST(Construction, EdgesLinkTheirEndsIntoTheirVerticesUntilDestroyed) {
  auto lib = MakeTestLibrary();
  // The vertices are declared outside the block so that they outlive both edges, whose destruction
  // takes their handles out of the vertices' Links.
  TDCCustomVertex a({0, 0}), b({300, 0});
  {
    TDCEdge e(&a, &b, {10, 0}, {290, 0}, "Link", lib.get());
    EXPECT_EQ(e.Kind, okEdge);
    EXPECT_EQ(a.Links, TDCObjectList{e.StartHandle()});
    EXPECT_EQ(b.Links, TDCObjectList{e.EndHandle()});
    EXPECT_EQ(e.StartHandle()->HandleKind, hkStart);
    EXPECT_EQ(e.EndHandle()->HandleKind, hkEnd);
    EXPECT_EQ(e.Label()->Links, TDCObjectList{&e});
    EXPECT_EQ(e.Label()->Anchor()->HandleKind, hkAnchor);
    EXPECT_EQ(e.Label()->Anchor()->Owner(), e.Label());
    // Comparing the stored bytes covers all the stored fields of the style at once.
    EXPECT_EQ(StyleBytes(e.Style()), StyleBytes(*lib->EdgeStyles[0]));
    ASSERT_EQ(e.TextBoxes().size(), 2u);
    EXPECT_EQ(e.TextBoxes()[0]->Links, TDCObjectList{&e});
    EXPECT_EQ(e.TextBoxes()[0]->Kind, okAdjacent);

    // Moving a vertex takes its edge ends (and the label) along.
    a.MoveBy({0, 0}, {0, 40});
    EXPECT_EQ(e.StartHandle()->Pos(), (TDCPoint{10, 40}));
    EXPECT_EQ(e.Label()->Pos(), (TDCPoint{150, 20}));
    // Shrinking a vertex pulls its ends inside without re-placing the label.
    b.SetRect({250, -10, 280, 10});
    EXPECT_EQ(e.EndHandle()->Pos(), (TDCPoint{280, 0}));
    EXPECT_EQ(e.Label()->Pos(), (TDCPoint{150, 20}));

    // An unknown edge style still gives a working edge, linked to both vertices but without text
    // boxes.
    TDCEdge unknown(&a, &b, {0, 0}, {300, 0}, "Nope", lib.get());
    EXPECT_TRUE(unknown.TextBoxes().empty());
    EXPECT_EQ(unknown.Style().Name, "");
    EXPECT_EQ(a.Links.size(), 2u);
  }
  EXPECT_TRUE(a.Links.empty());
  EXPECT_TRUE(b.Links.empty());
}

} // namespace
