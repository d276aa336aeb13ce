// The diagram document: the vertices and edges of one canvas, their numbering, the
// selection, and the canvas operations that do not draw (adding, deleting, finding,
// hit-testing, selecting, moving, snapping, bounds) plus the diagram files.
//
// The canvas widget (TDCDiagramBox) holds one document and forwards to it; it plugs itself
// in as the document's View to draw new objects and outlines, to repaint, to drop its
// references to deleted objects and to supply and take the settings stored in files.
#pragma once

#include "DCObjs.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class TDCReader;
class TDCWriter;
class TDCTextReader;
class TDCTextWriter;
class TDCStyleLibrary;

// How an object enters or leaves the document. Interactive: a new object is numbered,
// selected and marks the diagram modified; an object the application deletes. Internal:
// an object read from a file (keeps its Id), or an edge deleted with its vertex.
enum class TDCMode : std::uint8_t { Interactive = 0, Internal = 1 };

// The sections a save writes.
enum TDCSaveOption : std::uint8_t {
  soDiagram = 1,
  soStyles = 2,
  soBitmap = 4,
  soBoxOptions = 8,
};
using TDCSaveOptions = std::uint8_t;

// The canvas settings of a file's "DCOPT" section, in their stored order.
struct TDCBoxOptions {
  bool AutoSize = false;
  bool CenterBitmap = false;
  TDCColor Color = clBtnFace;
  TDCColor GridColor = clBlack;
  std::int32_t GridStyle = psSolid;
  std::int32_t GridStep = 50;
  bool ImmediateRedraw = false;
  std::int32_t MinWidth = 100;
  std::int32_t MinHeight = 100;
  // The control's size; stored from version 112 on.
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Scale = 100;
  std::int32_t PrintScale = 100;
  bool ShowGrid = false;
  bool ShowPrinterPage = false;
};

// What the document needs of the canvas widget. Every call has a default that does
// nothing, so a document works without a widget.
class TDCDiagramView {
public:
  virtual ~TDCDiagramView() = default;

  // A new object was added: draw it once.
  virtual void ObjectAdded(TDCObject *Obj) {}
  // DeleteObject is about to destroy Obj: drop every reference to it (the actor's current
  // object; for a bend handle, a current object that is its edge).
  virtual void ObjectDeleting(TDCObject *Obj) {}
  // MoveSelection erases (before) and draws (after) the moving object's outline; the
  // widget does nothing while it repaints immediately.
  virtual void ObjectOutline(TDCObject *Obj) {}
  // The picture is out of date (selection cleared, diagram loaded).
  virtual void Invalidate() {}
  // How Obj is drawn changed (it lost its selection): draw it again.
  virtual void ObjectChanged(TDCObject *Obj) { Invalidate(); }

  // Settings written to and read from "DCOPT". Apply sets them in the stored order
  // through the widget's setters; HasSize is false for files older than version 112.
  virtual TDCBoxOptions BoxOptions() const { return {}; }
  virtual void ApplyBoxOptions(const TDCBoxOptions &Options, bool HasSize) {}
  // The background picture of "DCBMP".
  virtual TDCPicture Background() const { return {}; }
  virtual void SetBackground(const TDCPicture &Picture) {}
};

class TDCDiagram : public TDCSelectionOwner {
public:
  // Registers TDCObject and TDCDataObject.
  TDCDiagram();
  // Destroys every edge, then every vertex.
  ~TDCDiagram();
  TDCDiagram(const TDCDiagram &) = delete;
  TDCDiagram &operator=(const TDCDiagram &) = delete;

  // First step of AddObject; false cancels and destroys the object. The handler may
  // replace the object.
  std::function<bool(std::unique_ptr<TDCObject> &theObject, TDCMode Mode)> OnAddObject;
  // Last step of AddObject, after the Id is assigned and the object drawn.
  std::function<void(TDCObject *theObject, TDCMode Mode)> AfterAddObject;
  // First step of DeleteObject; false cancels.
  std::function<bool(TDCObject *theObject, TDCMode Mode)> OnDeleteObject;
  // In MoveSelection, once per selected object before it moves; may change Movement.
  std::function<void(std::int32_t Id, TDCPoint &Movement)> OnMoveObject;

  // Not owned; may be null.
  TDCDiagramView *View = nullptr;

  // Set by AddObject (interactive), DeleteObject and MoveSelection; cleared when a graph
  // is read or written.
  bool Modified = true;
  // The largest Id handed out or loaded; Ids are never reused.
  std::int32_t LastId = 0;
  std::int32_t GridStep = 50;
  bool SnapToGrid = false;
  TDCSaveOptions SaveOptions = soDiagram | soStyles;

  // Owned, in drawing and hit-test order (later on top).
  const std::vector<TDCCustomVertex *> &Vertices() const { return FVertices; }
  const std::vector<TDCCustomEdge *> &Edges() const { return FEdges; }
  // Selected vertices, edges, handles and adjacents; not owned.
  const TDCObjectList &Selection() const { return FSelection; }

  // Takes a vertex or an edge (anything else raises std::invalid_argument). Returns the
  // added object (the handler's replacement, if any), or null when OnAddObject refused
  // and the object was destroyed.
  TDCObject *AddObject(std::unique_ptr<TDCObject> Obj, TDCMode Mode = TDCMode::Interactive);
  // Deletes a vertex (with its edges, each asked with mode Internal), an edge or a bend
  // handle of this document. Edge ends, corner handles, labels and text boxes belong to
  // their owner and stay. Returns whether the object was destroyed. A vertex whose edge
  // refuses to go is kept, in its old place in the list.
  bool DeleteObject(TDCObject *Obj, TDCMode Mode = TDCMode::Interactive);

  // The first vertex, else the first edge, with that Id.
  TDCObject *FindObject(std::int32_t Id) const;
  // Edges from the last to the first, then vertices likewise; the first hit (possibly a
  // handle, label or text box).
  TDCObject *ObjectAt(TDCPoint P) const;

  // Unless Add, clears the selection first.
  void Select(TDCObject *Obj, bool Add);
  void ClearSelection();
  // Vertices lying in R and bend handles on R (boundary included); R is normalised.
  void SelectInRect(const TDCRect &R, bool Add);
  // Moves every selected object, raising OnMoveObject for each first.
  void MoveSelection(TDCPoint Movement);

  // Union of vertex rectangles, bend handle bounds and label points, grown by 10;
  // (0, 0, 0, 0) for an empty diagram.
  TDCRect GetDiagramBounds() const;
  // Grid snapping; nothing unless SnapToGrid.
  void SnapObjects(TDCObject *Obj);
  void SnapObjects(const TDCObjectList &List);
  // See DCAttachEdgeEnd.
  void AttachEdgeEnd(TDCHandle *Handle, TDCPoint P);

  // Diagram files (DCFiles.cpp). Loading adds to the objects already present.
  // Binary form: "T2DDF", version, the sections chosen by SaveOptions.
  void SaveToStream(TDCWriter &Writer, const TDCStyleLibrary &Library);
  void SaveToFile(const std::string &FileName, const TDCStyleLibrary &Library);
  void LoadFromStream(TDCReader &Reader, TDCStyleLibrary &Library);
  void LoadFromFile(const std::string &FileName, TDCStyleLibrary &Library);
  // The bytes SaveToFile writes, held in memory; Modified stays as it was.
  std::string SaveToBytes(const TDCStyleLibrary &Library);
  // LoadFromFile over bytes held in memory.
  void LoadFromBytes(const std::string &Bytes, TDCStyleLibrary &Library);
  // Deletes every edge, then every vertex, as internal deletions that OnDeleteObject is not
  // asked about; the view drops its references as for any deletion. LastId stays.
  void Clear();
  // The "DCGRAPH" body alone.
  void WriteGraph(TDCWriter &Writer, const TDCStyleLibrary &Library);
  void ReadGraph(TDCReader &Reader, TDCStyleLibrary &Library, std::int32_t Version);
  // Line-oriented text form (graph only).
  void SaveToText(TDCTextWriter &Text, const TDCStyleLibrary &Library) const;
  void SaveToTextFile(const std::string &FileName, const TDCStyleLibrary &Library) const;
  void LoadFromText(TDCTextReader &Text, TDCStyleLibrary &Library);
  void LoadFromTextFile(const std::string &FileName, TDCStyleLibrary &Library);

  // ---- Spatial index: painting a part of the diagram looks only at what lies there ----
  // The edges and the vertices whose painted area may meet R (diagram units), each in
  // list order. An object's area is its rectangle or its path with its labels, widened
  // by DCIndexMargin for frames, arrows and handles.
  void ObjectsIn(const TDCRect &R, std::vector<TDCCustomEdge *> &Edges,
                 std::vector<TDCCustomVertex *> &Vertices) const;
  // The geometry of Obj, or of the vertex or edge it belongs to, changed outside the
  // document's own operations (adding, deleting, MoveSelection, snapping, attaching):
  // the index takes its new place, a vertex's edges with it. Nothing for an object of
  // another document.
  void BoundsChanged(TDCObject *Obj);
  static constexpr std::int32_t DCIndexMargin = 24;
  // The area the index holds for a vertex or an edge of this document (as ObjectsIn
  // meets it); none for other objects.
  std::optional<TDCRect> IndexedArea(const TDCObject *Obj) const;

  // The last vertex with that Id (edges being read look their ends up this way).
  TDCCustomVertex *LastVertexWithId(std::int32_t Id) const;

  void ForgetSelected(TDCObject *Obj) override;

private:
  // Hands the objects it read over to their diagram.
  friend class TDCLoadedDiagram;

  bool Owns(TDCObject *Obj) const;
  void Deselect(TDCObject *Obj);
  bool DeleteVertex(TDCCustomVertex *Vertex);
  // One whole diagram from Reader; trailing bytes are damage.
  void LoadWhole(TDCReader &Reader, TDCStyleLibrary &Library);
  // Adds a loaded object and counts its Id.
  void AddLoaded(std::unique_ptr<TDCObject> Obj);

  std::vector<TDCCustomVertex *> FVertices;
  std::vector<TDCCustomEdge *> FEdges;
  TDCObjectList FSelection;

  // The spatial index: a grid of square cells, each listing the objects whose area meets
  // it; per object its area, its order of addition and the last query that found it.
  struct TIndexed {
    TDCRect Area;
    std::uint64_t Order = 0;
    mutable std::uint64_t Seen = 0;
  };
  static TDCRect AreaOf(TDCObject *Obj);
  void Index(TDCObject *Obj);
  void Unindex(TDCObject *Obj);
  void ReindexTop(TDCObject *Obj);
  template <class F> void ForCells(const TDCRect &Area, F &&Step) const;
  std::unordered_map<TDCObject *, TIndexed> FIndexed;
  // A document that holds a file read ahead (TDCLoadedDiagram): objects read join the
  // lists only, unindexed, until they move to their diagram.
  bool FHoldsReadAhead = false;
  std::unordered_map<std::int64_t, std::vector<TDCObject *>> FCells;
  std::uint64_t FNextOrder = 0;
  mutable std::uint64_t FQuery = 0;
};
