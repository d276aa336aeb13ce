#pragma once
// Shared fixtures of the diagram object tests: a small style library, a data object class
// and a view that records what the document asks of the canvas.
#include "DCDocument.h"
#include "DCFiles.h"
#include "DCStreams.h"
#include "DCStyleLib.h"
#include "DCStyles.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Component name "Lib", LibName "TestLib". Vertex styles: "Box" (120 x 60, nearest side
// on an inner rectangle 6 inside, a draw item, two data items, a list item), "Fixed"
// (80 x 40, fixed size). Edge style "Link" with two text box styles: "Start" (position
// 0, distance 10, angle 90) and "Middle" (position 1, distance 0).
// Also registers the kit's vertex and edge classes and TTestData, as an application
// registers what its files hold.
std::unique_ptr<TDCStyleLibrary> MakeTestLibrary();

// A registered data object carrying one text and one number.
class TTestData : public TDCDataObject {
public:
  std::string Text;
  std::int32_t Number = 0;

  static const TDCDataObjectClass &StaticClass();
  const TDCDataObjectClass &ClassType() const override { return StaticClass(); }
  void LoadFromText(TDCTextReader &Text) override;
  void SaveToText(TDCTextWriter &Text) const override;
  void SaveToWriter(TDCWriter &Writer) const override;
  void LoadFromStream(TDCReader &Reader) override;
};

// Records the document's calls to its canvas.
class TRecordingView : public TDCDiagramView {
public:
  std::vector<TDCObject *> Added;
  std::vector<TDCObject *> Deleting;
  int Invalidations = 0;
  TDCBoxOptions Options;
  bool AppliedOptions = false;
  bool AppliedHasSize = false;
  TDCPicture Picture;
  bool PictureSet = false;

  void ObjectAdded(TDCObject *Obj) override { Added.push_back(Obj); }
  void ObjectDeleting(TDCObject *Obj) override { Deleting.push_back(Obj); }
  void Invalidate() override { ++Invalidations; }
  TDCBoxOptions BoxOptions() const override { return Options; }
  void ApplyBoxOptions(const TDCBoxOptions &Opts, bool HasSize) override {
    Options = Opts;
    AppliedOptions = true;
    AppliedHasSize = HasSize;
  }
  TDCPicture Background() const override { return Picture; }
  void SetBackground(const TDCPicture &P) override {
    Picture = P;
    PictureSet = true;
  }
};

// Adds with mode Internal and returns the typed pointer.
template <class T> T *AddInternal(TDCDiagram &Diagram, std::unique_ptr<T> Obj, std::int32_t Id) {
  Obj->Id = Id;
  return static_cast<T *>(Diagram.AddObject(std::move(Obj), TDCMode::Internal));
}

// The bytes of a style record, for comparing styles.
std::string StyleBytes(const TDCVertexStyle &Style);
std::string StyleBytes(const TDCEdgeStyle &Style);

std::vector<TDCPoint> PathOf(const TDCCustomEdge &Edge);

inline void PrintTo(const TDCPoint &P, std::ostream *Os) {
  *Os << "(" << P.X << ", " << P.Y << ")";
}
inline void PrintTo(const TDCRect &R, std::ostream *Os) {
  *Os << "(" << R.Left << ", " << R.Top << ", " << R.Right << ", " << R.Bottom << ")";
}
