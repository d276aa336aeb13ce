// The diagram object model: handles, labels and text boxes, edges and vertices, the data
// objects an application attaches to them, and the two class registries that diagram
// files use to find a class by its name.
//
// Ownership: an edge owns its path handles, its label and its text boxes; a vertex owns its
// corner handles; a label or text box owns its anchor; a styled object owns its style copy
// and its data object. Links, Source, Target and every list of TDCObject pointers below
// never own. The document (TDCDiagram) owns the vertices and edges that were added to it.
//
// Geometry members are defined in DCGeometry.cpp, the stream and text records in
// DCObjFiles.cpp. Drawing is the canvas's: it dispatches on the classes below.
#pragma once

#include "DCTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TDCObject;
class TDCHandle;
class TDCAdjacent;
class TDCTextBox;
class TDCCustomEdge;
class TDCEdge;
class TDCCustomVertex;
class TDCVertex;
class TDCDataObject;
class TDCDiagram;
class TDCReader;
class TDCWriter;
class TDCTextReader;
class TDCTextWriter;
class TDCStyleLibrary;
class TDCVertexStyle;
class TDCEdgeStyle;
class TDCTextboxStyle;

using TDCObjectList = std::vector<TDCObject *>;

// Object kinds (TDCObject::Kind).
enum : std::uint8_t { okHandle = 0, okVertex = 1, okEdge = 2, okAdjacent = 3 };

// Handle kinds (TDCHandle::HandleKind).
enum : std::uint8_t {
  hkBend = 0,
  hkStart = 1,
  hkEnd = 2,
  hkTopLeft = 3,
  hkTopRight = 4,
  hkBottomLeft = 5,
  hkBottomRight = 6,
  hkAnchor = 7,
};

// Half the side of a handle's square.
inline constexpr std::int32_t DCHandleSize = 4;

// ---------------------------------------------------------------------------------------
// Class registries.

// A class known by name. Create makes a blank instance that a diagram reader then fills;
// it is empty for classes that are never read from a diagram file.
template <class TRoot> struct TDCMetaClass {
  std::string Name;
  const TDCMetaClass *Parent = nullptr;
  std::function<std::unique_ptr<TRoot>()> Create;

  bool InheritsFrom(const TDCMetaClass &Ancestor) const {
    for (const TDCMetaClass *c = this; c; c = c->Parent)
      if (c == &Ancestor)
        return true;
    return false;
  }
};

using TDCObjectClass = TDCMetaClass<TDCObject>;
using TDCDataObjectClass = TDCMetaClass<TDCDataObject>;

// The class record of T, a loadable subclass of Base (T needs a default constructor).
// A subclass declares
//   static const TDCObjectClass &StaticClass();
//   const TDCObjectClass &ClassType() const override { return StaticClass(); }
// and defines StaticClass as
//   static const TDCObjectClass cls = DCMakeClass<TTableVertex, TDCVertex>("TTableVertex");
//   return cls;
template <class T, class Base> TDCObjectClass DCMakeClass(std::string Name) {
  return TDCObjectClass{std::move(Name), &Base::StaticClass(),
                        [] { return std::unique_ptr<TDCObject>(new T()); }};
}
template <class T, class Base> TDCDataObjectClass DCMakeDataObjectClass(std::string Name) {
  return TDCDataObjectClass{std::move(Name), &Base::StaticClass(),
                            [] { return std::unique_ptr<TDCDataObject>(new T()); }};
}

// Registers Class and its ancestors up to TDCObject, stopping at the first one already
// registered. A different class registered under the same name raises
// "Class already registered: " + name (TDCObject itself is exempt).
void RegisterDiagramClass(const TDCObjectClass &Class);
// The same for data object classes, up to TDCDataObject.
void RegisterDataObjectClass(const TDCDataObjectClass &Class);
// The registered class of exactly that name (case counts), or null.
const TDCObjectClass *FindDiagramClass(const std::string &Name);
const TDCDataObjectClass *FindDataObjectClass(const std::string &Name);

// ---------------------------------------------------------------------------------------

// Told when a selected object is destroyed, so that no selection keeps a dangling
// reference (an edge destroying a selected bend, a vertex its selected corner handle).
class TDCSelectionOwner {
public:
  virtual void ForgetSelected(TDCObject *Obj) = 0;

protected:
  ~TDCSelectionOwner() = default;
};

// Common base. Objects are created standalone (Id 0) and numbered by the document that
// they are added to.
class TDCObject {
public:
  TDCObject(const TDCObject &) = delete;
  TDCObject &operator=(const TDCObject &) = delete;
  virtual ~TDCObject();

  // Handle: [owner]; label or text box: [edge]; vertex: the attached edge ends.
  TDCObjectList Links;
  std::string Hint;
  bool Selected = false;
  std::uint8_t Kind = okHandle;
  std::int32_t Id = 0;

  static const TDCObjectClass &StaticClass();
  virtual const TDCObjectClass &ClassType() const { return StaticClass(); }
  const std::string &ClassName() const { return ClassType().Name; }

  // The object (or a sub-object: handle, label, text box) under P, or null.
  virtual TDCObject *HitTest(TDCPoint P);
  // Moves by Movement; Origin is the diagram point where the drag began.
  virtual void MoveBy(TDCPoint Origin, TDCPoint Movement);
  // Whether the object lies inside R (vertices only).
  virtual bool InRect(const TDCRect &R) const;
  virtual void AddBend(TDCPoint P);
  virtual void RemoveBend(TDCHandle *Handle);

  // Records of the binary and text diagram forms (vertices and edges only; other objects
  // are stored by their owner and write nothing here).
  virtual void SaveToWriter(TDCWriter &Writer) const;
  virtual void SaveToText(TDCTextWriter &Text) const;

  // The selection that holds this object; set and cleared by the document.
  TDCSelectionOwner *SelectionOwner = nullptr;

protected:
  TDCObject() = default;
};

// ---------------------------------------------------------------------------------------

// A grip point: a point of an edge path, a vertex corner, or the anchor of a label.
// Bounds is always (X-4, Y-4, X+4, Y+4).
class TDCHandle : public TDCObject {
public:
  TDCHandle(TDCObject *Owner, TDCPoint P, std::uint8_t HandleKind);

  std::uint8_t HandleKind;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  TDCRect Bounds;

  static const TDCObjectClass &StaticClass();
  const TDCObjectClass &ClassType() const override { return StaticClass(); }

  TDCObject *Owner() const { return Links.empty() ? nullptr : Links.front(); }
  TDCPoint Pos() const { return {X, Y}; }
  // The edge whose path holds this handle (kinds 0 to 2), or null.
  TDCCustomEdge *PathEdge() const;

  // Sets the position and Bounds; nobody is told.
  void SetPosition(TDCPoint P);
  // Adds Movement; a path handle then re-places its edge's label and text boxes.
  virtual void ShiftBy(TDCPoint Movement);

  // Bounds contains P, boundary included.
  TDCObject *HitTest(TDCPoint P) override;
  // Path handles shift; corner handles resize their vertex; an anchor slides along its
  // edge's first segment and sets its adjacent's Ratio.
  void MoveBy(TDCPoint Origin, TDCPoint Movement) override;
};

// ---------------------------------------------------------------------------------------

// A text label on an edge, tied to the edge by its anchor handle (kind 7).
class TDCAdjacent : public TDCObject {
public:
  // CreateOn: centre and anchor at P, empty Bounds at P.
  TDCAdjacent(TDCCustomEdge *Edge, TDCPoint P);
  ~TDCAdjacent() override;

  std::int32_t X = 0;
  std::int32_t Y = 0;
  // Rectangle of the drawn text, set by the canvas at every draw; used for hit tests.
  TDCRect Bounds;
  std::string Text;
  // Where the anchor sits on the edge's first segment (0 at its start).
  double Ratio = 0.0;

  static const TDCObjectClass &StaticClass();
  const TDCObjectClass &ClassType() const override { return StaticClass(); }

  TDCHandle *Anchor() const { return FAnchor.get(); }
  TDCCustomEdge *Edge() const;
  TDCPoint Pos() const { return {X, Y}; }

  // Itself when Bounds contains P, else its anchor's answer.
  TDCObject *HitTest(TDCPoint P) override;
  // Moves the label (X, Y and Bounds); the anchor stays.
  void MoveBy(TDCPoint Origin, TDCPoint Movement) override;

  // The offset that moves an anchor at A by M but keeps it on the edge's first segment:
  // the foot of A + M on that segment's line minus A when the foot lies strictly inside
  // the segment, else (0, 0).
  TDCPoint SlideOffset(TDCPoint A, TDCPoint M) const;
  // Ratio from the anchor's place on the first segment (0 for a zero-length segment).
  void UpdateRatio();

private:
  std::unique_ptr<TDCHandle> FAnchor;
};

// A label drawn from its own text box style, placed by the style's Position, Distance and
// Angle.
class TDCTextBox : public TDCAdjacent {
public:
  // CreateFromStyle: copies Style and places anchor and box on Edge.
  TDCTextBox(TDCCustomEdge *Edge, const TDCTextboxStyle &Style);
  ~TDCTextBox() override;

  static const TDCObjectClass &StaticClass();
  const TDCObjectClass &ClassType() const override { return StaticClass(); }

  TDCTextboxStyle &Style() const { return *FStyle; }

  // Re-places anchor and box after the edge's path changed.
  void Place();

private:
  // The first placement: anchor on the base point of the style's Position, box at the
  // style's Distance and Angle from it.
  void PlaceOnCreation();

  std::unique_ptr<TDCTextboxStyle> FStyle;
};

// ---------------------------------------------------------------------------------------

// An edge: a path of handles from Source to Target (start handle, bends, end handle) and
// one label.
class TDCCustomEdge : public TDCObject {
public:
  // A blank edge (both path points at the origin, no vertices); filled by the readers.
  TDCCustomEdge();
  // Straight path from StartPoint to EndPoint, or the fixed loop around the vertex when
  // Source and Target are the same; the start handle joins Source's Links and the end
  // handle Target's.
  TDCCustomEdge(TDCCustomVertex *Source, TDCCustomVertex *Target, TDCPoint StartPoint,
                TDCPoint EndPoint);
  ~TDCCustomEdge() override;

  static const TDCObjectClass &StaticClass();
  const TDCObjectClass &ClassType() const override { return StaticClass(); }

  // Never fewer than two: start handle, bends, end handle.
  const std::vector<TDCHandle *> &Points() const { return FPoints; }
  TDCHandle *StartHandle() const { return FPoints.front(); }
  TDCHandle *EndHandle() const { return FPoints.back(); }
  TDCCustomVertex *Source() const { return FSource; }
  TDCCustomVertex *Target() const { return FTarget; }
  TDCAdjacent *Label() const { return FLabel.get(); }

  // Inserts a bend handle at P before the path point at Index (1 .. number of points - 1).
  TDCHandle *InsertBend(std::size_t Index, TDCPoint P);

  // Label first, then every path handle (the last hit wins), then the segments.
  TDCObject *HitTest(TDCPoint P) override;
  // Moves the ends of every segment that Origin lies on.
  void MoveBy(TDCPoint Origin, TDCPoint Movement) override;
  // Inserts a bend at the foot of P on the segment P lies on.
  void AddBend(TDCPoint P) override;
  // Removes and destroys a bend; path ends and foreign handles are left alone.
  void RemoveBend(TDCHandle *Handle) override;
  // Replaces all bends by one at (start.X, end.Y).
  virtual void MakeRightAngle();

  // Re-places what hangs on the path after a path handle moved (the label; a styled edge
  // also its text boxes).
  virtual void PlaceAdjacents();
  // Re-places the label by its Ratio along the first segment.
  void PlaceLabel();

  void SaveToWriter(TDCWriter &Writer) const override;
  void SaveToText(TDCTextWriter &Text) const override;
  // Fill a blank edge from a record; see TDCDiagram::ReadGraph.
  virtual void LoadFromStream(TDCReader &Reader, TDCDiagram &Diagram, TDCStyleLibrary &Library,
                              std::int32_t Version);
  virtual void LoadFromText(TDCTextReader &Text, TDCDiagram &Diagram, TDCStyleLibrary &Library);

protected:
  // Builds a blank edge's path between the two vertices (the constructor's work).
  void Connect(TDCCustomVertex *Source, TDCCustomVertex *Target, TDCPoint StartPoint,
               TDCPoint EndPoint);
  // Destroys every bend.
  void ClearBends();
  // Shared parts of the plain and styled records.
  void ReadPathTail(TDCReader &Reader);
  void WritePathTail(TDCWriter &Writer) const;
  void ReadTextPath(TDCTextReader &Text, bool KeepLabelBounds);
  void WriteTextPath(TDCTextWriter &Text) const;

private:
  std::vector<TDCHandle *> FPoints;
  TDCCustomVertex *FSource = nullptr;
  TDCCustomVertex *FTarget = nullptr;
  std::unique_ptr<TDCAdjacent> FLabel;
};

// An edge with its own edge style, one text box per text box style and an optional data
// object (owned). Its own label is neither drawn nor tested.
class TDCEdge : public TDCCustomEdge {
public:
  // A blank edge with an empty style.
  TDCEdge();
  // The plain edge, then a copy of the library's edge style named StyleName with its text
  // boxes; an unknown name (or no library) leaves the empty style and no text boxes.
  TDCEdge(TDCCustomVertex *Source, TDCCustomVertex *Target, TDCPoint StartPoint, TDCPoint EndPoint,
          const std::string &StyleName, const TDCStyleLibrary *Library);
  ~TDCEdge() override;

  static const TDCObjectClass &StaticClass();
  const TDCObjectClass &ClassType() const override { return StaticClass(); }

  TDCEdgeStyle &Style() const { return *FStyle; }
  const std::vector<TDCTextBox *> &TextBoxes() const { return FTextBoxes; }
  TDCDataObject *DataObject() const { return FDataObject.get(); }
  // Takes ownership and sets the data object's Owner.
  void SetDataObject(std::unique_ptr<TDCDataObject> Data);

  // Text boxes (the first hit wins), then the path handles, then the segments.
  TDCObject *HitTest(TDCPoint P) override;
  // Only while the style allows bends.
  void AddBend(TDCPoint P) override;
  void PlaceAdjacents() override;

  void SaveToWriter(TDCWriter &Writer) const override;
  void SaveToText(TDCTextWriter &Text) const override;
  void LoadFromStream(TDCReader &Reader, TDCDiagram &Diagram, TDCStyleLibrary &Library,
                      std::int32_t Version) override;
  void LoadFromText(TDCTextReader &Text, TDCDiagram &Diagram, TDCStyleLibrary &Library) override;

protected:
  // Copies the named library style and creates its text boxes.
  void ApplyStyle(const std::string &StyleName, const TDCStyleLibrary *Library);

private:
  void ClearTextBoxes();

  std::unique_ptr<TDCEdgeStyle> FStyle;
  std::vector<TDCTextBox *> FTextBoxes;
  std::unique_ptr<TDCDataObject> FDataObject;
};

// ---------------------------------------------------------------------------------------

// A rectangle with four corner handles (created top-left, top-right, bottom-right,
// bottom-left).
class TDCCustomVertex : public TDCObject {
public:
  // CreateAt(0, 0).
  TDCCustomVertex();
  // CreateAt: 100 x 50 centred on P.
  explicit TDCCustomVertex(TDCPoint P);
  ~TDCCustomVertex() override;

  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;

  static const TDCObjectClass &StaticClass();
  const TDCObjectClass &ClassType() const override { return StaticClass(); }

  TDCRect Rect() const { return {Left, Top, Right, Bottom}; }
  // Sets the rectangle, then UpdateHandles.
  void SetRect(const TDCRect &R);
  const std::vector<TDCHandle *> &Handles() const { return FHandles; }
  TDCHandle *CornerHandle(std::uint8_t HandleKind) const;

  // The vertex when P is in the rectangle; a hit corner handle replaces it.
  TDCObject *HitTest(TDCPoint P) override;
  // Moves the rectangle and every attached edge end (labels follow), then UpdateHandles.
  void MoveBy(TDCPoint Origin, TDCPoint Movement) override;
  // The whole rectangle lies in R, boundary included.
  bool InRect(const TDCRect &R) const override;

  // Crossing of From -> To with the border (the last side crossed, in the order top,
  // right, bottom, left), or none when the segment crosses no side.
  std::optional<TDCPoint> BorderPoint(TDCPoint From, TDCPoint To) const;
  // The offset that moves an edge end at HandlePos onto the vertex, for the pointer at P.
  virtual TDCPoint AttachOffset(TDCPoint P, TDCPoint HandlePos) const;
  // The point an edge end toward Other should take (P itself for a plain vertex).
  virtual TDCPoint AttachPointToward(TDCPoint P, const TDCObject *Other) const;
  // Puts the corner handles on the corners and clamps attached edge ends into the
  // rectangle (their labels are not re-placed).
  virtual void UpdateHandles();
  // Drag of a corner handle by Movement; refused when the vertex would get 10 units or
  // less in either direction.
  virtual void ResizeBy(TDCPoint Movement, std::uint8_t HandleKind);

  void SaveToWriter(TDCWriter &Writer) const override;
  void SaveToText(TDCTextWriter &Text) const override;
  // Fill a blank vertex from a record; see TDCDiagram::ReadGraph.
  virtual void LoadFromStream(TDCReader &Reader, TDCDiagram &Diagram, TDCStyleLibrary &Library,
                              std::int32_t Version);
  virtual void LoadFromText(TDCTextReader &Text, TDCDiagram &Diagram, TDCStyleLibrary &Library);

protected:
  // The plain resize rule; true when the rectangle changed.
  bool ResizeRect(TDCPoint Movement, std::uint8_t HandleKind);

private:
  std::vector<TDCHandle *> FHandles;
};

// A vertex drawn from its own vertex style copy, with an optional data object (owned).
class TDCVertex : public TDCCustomVertex {
public:
  // CreateAt(0, 0) with an empty style.
  TDCVertex();
  // CreateAt(P) with an empty style.
  explicit TDCVertex(TDCPoint P);
  // CreateStyled: a copy of the library's vertex style StyleName, the style's size centred
  // on P; an unknown name (or no library) keeps 100 x 50 and the empty style.
  TDCVertex(TDCPoint P, const std::string &StyleName, const TDCStyleLibrary *Library);
  ~TDCVertex() override;

  static const TDCObjectClass &StaticClass();
  const TDCObjectClass &ClassType() const override { return StaticClass(); }

  TDCVertexStyle &Style() const { return *FStyle; }
  TDCDataObject *DataObject() const { return FDataObject.get(); }
  // Takes ownership and sets the data object's Owner.
  void SetDataObject(std::unique_ptr<TDCDataObject> Data);

  // As the plain vertex, then the style's Layout.
  void MoveBy(TDCPoint Origin, TDCPoint Movement) override;
  // By AttachKind: the nearest port, or the AttachRule on the inner rectangle. Ends stay
  // where they are when there is no port or the kind or rule is unknown.
  TDCPoint AttachOffset(TDCPoint P, TDCPoint HandlePos) const override;
  TDCPoint AttachPointToward(TDCPoint P, const TDCObject *Other) const override;
  // A fixed-size style first restores the style's size.
  void UpdateHandles() override;
  // By ResizeMode: fixed refuses, proportional keeps the ratio; then the style's Layout
  // and every attached edge end is re-attached.
  void ResizeBy(TDCPoint Movement, std::uint8_t HandleKind) override;
  // The point that grid snapping puts onto the grid.
  TDCPoint SnapPoint() const;

  void SaveToWriter(TDCWriter &Writer) const override;
  void SaveToText(TDCTextWriter &Text) const override;
  void LoadFromStream(TDCReader &Reader, TDCDiagram &Diagram, TDCStyleLibrary &Library,
                      std::int32_t Version) override;
  void LoadFromText(TDCTextReader &Text, TDCDiagram &Diagram, TDCStyleLibrary &Library) override;

protected:
  // CreateStyled's work after CreateAt(P).
  void ApplyStyle(TDCPoint P, const std::string &StyleName, const TDCStyleLibrary *Library);

private:
  std::unique_ptr<TDCVertexStyle> FStyle;
  std::unique_ptr<TDCDataObject> FDataObject;
};

// ---------------------------------------------------------------------------------------

// Payload an application attaches to a styled vertex or edge. A concrete class implements
// the four record operations and is registered with RegisterDataObjectClass.
class TDCDataObject {
public:
  TDCDataObject() = default;
  TDCDataObject(const TDCDataObject &) = delete;
  TDCDataObject &operator=(const TDCDataObject &) = delete;
  virtual ~TDCDataObject() = default;

  // The vertex or edge it belongs to.
  TDCObject *Owner = nullptr;

  static const TDCDataObjectClass &StaticClass();
  virtual const TDCDataObjectClass &ClassType() const { return StaticClass(); }
  const std::string &ClassName() const { return ClassType().Name; }

  virtual void LoadFromText(TDCTextReader &Text) = 0;
  virtual void SaveToText(TDCTextWriter &Text) const = 0;
  virtual void SaveToWriter(TDCWriter &Writer) const = 0;
  virtual void LoadFromStream(TDCReader &Reader) = 0;
};

// ---------------------------------------------------------------------------------------
// Checked downcasts by kind (null for another kind or null).

TDCHandle *AsHandle(TDCObject *Obj);
TDCAdjacent *AsAdjacent(TDCObject *Obj);
TDCCustomEdge *AsEdge(TDCObject *Obj);
TDCCustomVertex *AsVertex(TDCObject *Obj);
