#pragma once
// What the query model needs from the window that hosts it. The builder window
// implements both interfaces; tests use scripted ones. The model holds them without
// owning them, and with none set a message is not shown, a question is answered No
// and a diagram request does nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

// Modal message boxes.
class TQuerysMessenger {
public:
  virtual ~TQuerysMessenger() = default;
  // A message with one OK button; returns when the user has closed it.
  virtual void ShowMessage(const std::string &text) = 0;
  // A question with Yes and No; true for Yes. Closing the box counts as No.
  virtual bool AskYesNo(const std::string &text) = 0;
};

// The Ids of the objects a diagram file holds, the relation each relation box shows and the
// two boxes each edge joins.
struct TQuerysDiagramContent {
  std::set<std::int32_t> VertexIds;
  std::set<std::int32_t> EdgeIds;
  std::map<std::int32_t, std::string> VertexRelations;                    // boxes of relations only
  std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> EdgeEnds; // source, target
};

// A diagram file read whole by TQuerysDiagram::ReadDiagramFile and not yet loaded: the Ids
// of its objects, and (in the diagram's own subclass) what LoadDiagram puts in place.
class TQuerysDiagramFile {
public:
  virtual ~TQuerysDiagramFile() = default;
  TQuerysDiagramContent Content;
};

// The diagram of the current builder window.
class TQuerysDiagram {
public:
  virtual ~TQuerysDiagram() = default;
  // Finds the diagram object with this Id (vertices first, then edges) and removes it
  // from the diagram; false when there is none.
  virtual bool DeleteObjectById(std::int32_t id) = 0;
  // Whether the diagram shows an object with this Id.
  virtual bool HasObject(std::int32_t id) const = 0;
  virtual void Redraw() = 0;
  // The bytes of the diagram's file with the program's style library, as a design save
  // writes them; the diagram's graph counts as written. Errors are raised.
  virtual std::string SaveDiagram() = 0;
  // Reads a diagram file whole, as LoadDiagram loads it, without changing the diagram or
  // the program's styles; errors are raised. A design load checks the design's rows
  // against the Ids before anything changes, and then loads what was read.
  virtual std::unique_ptr<TQuerysDiagramFile> ReadDiagramFile(const std::string &fileName) = 0;
  // Loads a file that this diagram's ReadDiagramFile read, without reading it again: its
  // objects join the diagram's, its styles replace the program's. Errors are raised.
  virtual void LoadDiagram(TQuerysDiagramFile &file) = 0;
  // The diagram in memory: the bytes SaveDiagram writes to a file.
  virtual std::string DiagramBytes() = 0;
  // Replaces every object of the diagram with those of bytes from DiagramBytes, read the
  // way LoadDiagram reads a file (the styles stored with them included). Errors are
  // raised.
  virtual void RestoreDiagram(const std::string &bytes) = 0;
};
