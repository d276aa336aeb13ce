// The builder window's part of the design commands: file dialogs, base names and the
// loading of a design's diagram.
#include "BuilderDesignCommands.h"

#include "BuilderContext.h"
#include "BuilderErrorTexts.h"
#include "DCCanvas.h"
#include "DCGeometry.h"
#include "DMQuerys.h"
#include "DMRelations.h"
#include "PrintableText.h"
#include "QuerysFiles.h"
#include "TFbStatement.h"
#include "gDesignDocument.h"
#include "gStyles.h"

#include <QFile>
#include <QFileDialog>
#include <QScopeGuard>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

namespace {

std::optional<std::string> ChosenName(const QString &name) {
  if (name.isEmpty())
    return std::nullopt;
  return QFile::encodeName(name).toStdString();
}

#ifdef _WIN32
constexpr const char *PathSeparators = "/\\";
#else
constexpr const char *PathSeparators = "/";
#endif

// The diagram's objects as they were before a load.
struct TDiagramBefore {
  std::set<const TDCObject *> Objects;
  std::set<std::int32_t> Ids;
};

TDiagramBefore DiagramBefore(const TDCDiagramBox &box) {
  TDiagramBefore before;
  for (const TDCCustomVertex *vertex : box.Vertices()) {
    before.Objects.insert(vertex);
    before.Ids.insert(vertex->Id);
  }
  for (const TDCCustomEdge *edge : box.Edges()) {
    before.Objects.insert(edge);
    before.Ids.insert(edge->Id);
  }
  return before;
}

// Gives every loaded object whose Id an object present before the load holds an Id that
// no object holds, and makes the model's rows follow.
void RenumberLoadedObjects(TDCDiagramBox &box, const TDiagramBefore &before, TQuerysDM &querys) {
  std::set<std::int32_t> used = before.Ids;
  for (const TDCCustomVertex *vertex : box.Vertices())
    used.insert(vertex->Id);
  for (const TDCCustomEdge *edge : box.Edges())
    used.insert(edge->Id);

  TDCDiagram &diagram = box.Diagram();
  const auto renumber = [&](TDCObject *object, std::vector<TQuerysIdMove> &moves) {
    if (before.Objects.count(object) != 0 || before.Ids.count(object->Id) == 0)
      return;
    std::int32_t next = diagram.LastId;
    do
      next = DCAdd(next, 1);
    while (used.count(next) != 0);
    used.insert(next);
    moves.push_back({object->Id, next});
    object->Id = next;
    diagram.LastId = next;
  };
  std::vector<TQuerysIdMove> vertexMoves;
  std::vector<TQuerysIdMove> edgeMoves;
  for (TDCCustomVertex *vertex : box.Vertices())
    renumber(vertex, vertexMoves);
  for (TDCCustomEdge *edge : box.Edges())
    renumber(edge, edgeMoves);
  querys.FollowRenumberedObjects(vertexMoves, edgeMoves);
}

} // namespace

std::optional<std::string> ChooseDesignFile(const TDesignFileDialog &dialog, bool saving,
                                            QWidget *parent) {
  if (dialog)
    return dialog(parent);
  // A design is named by its index file. Replacing an existing design is asked by the
  // window, which knows the base name the user means.
  // The index of a save that was cut short is still beside its place.
  const QString filter = saving ? QStringLiteral("Query designs (*.qrb);;All files (*)")
                                : QStringLiteral("Query designs (*.qrb *.qrb.part);;All files (*)");
  return ChosenName(saving
                        ? QFileDialog::getSaveFileName(parent, QString(), QString(), filter,
                                                       nullptr, QFileDialog::DontConfirmOverwrite)
                        : QFileDialog::getOpenFileName(parent, QString(), QString(), filter));
}

std::string DesignBaseName(const std::string &fileName) {
  const std::size_t separator = fileName.find_last_of(PathSeparators);
  const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  const std::size_t dot = fileName.find('.', nameStart);
  return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

namespace {

// Loads objects into the context's diagram (load), beside those it shows.
template <class TLoad> void LoadIntoDiagram(const TBuilderContext &context, TLoad &&load) {
  TDCDiagramBox &box = context.Diagram();
  const TDiagramBefore before = DiagramBefore(box);
  // The handler links a new join edge to the join being drawn; a loaded edge belongs to
  // the join row the design stored with it.
  auto afterAdd = std::exchange(box.AfterAddObject, nullptr);
  const auto finish = [&] {
    box.AfterAddObject = std::move(afterAdd);
    RenumberLoadedObjects(box, before, context.Querys());
    context.ReturnToEditMode();
    box.Redraw();
  };
  try {
    load(box);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

} // namespace

void LoadDesignDiagram(const TBuilderContext &context, TDesignDiagramFile &file) {
  LoadIntoDiagram(context, [&](TDCDiagramBox &box) {
    // The canvas passes each addition on to its own OnAddObject. While that is unset,
    // nothing refuses or replaces a loaded object, and the objects read come in as they
    // are; else they are read again through it.
    TDCDiagram &document = box.Diagram();
    std::function<bool(std::unique_ptr<TDCObject> &, TDCMode)> passOn;
    if (!box.OnAddObject)
      passOn = std::exchange(document.OnAddObject, nullptr);
    const auto restore = qScopeGuard([&] {
      if (passOn)
        document.OnAddObject = std::move(passOn);
    });
    file.Loaded.MoveInto(document, context.Styles());
  });
}

void RestoreDesignDiagram(const TBuilderContext &context, const std::string &bytes) {
  // The bytes were written by this program from a sound diagram: no scratch reading.
  context.Diagram().Diagram().Clear();
  LoadIntoDiagram(
      context, [&](TDCDiagramBox &box) { box.Diagram().LoadFromBytes(bytes, context.Styles()); });
}

namespace {

// The path of a design's index file: "/work/orders.qrb".
std::string DesignIndexPath(const std::string &baseName) {
  return baseName + QuerysDesign::IndexExtension;
}

// The file name of a design's index, without its folder, as messages show it:
// "orders.qrb".
std::string DesignIndexName(const std::string &baseName) {
  return PrintableText(
      std::filesystem::path(baseName + QuerysDesign::IndexExtension).filename().string());
}

} // namespace

namespace {

// The fields each relation of names holds. One statement, prepared once, is run for each
// name (bound as a parameter): moving the catalog to each relation in turn would refill
// its fields list and the Tables page's grids per relation.
std::map<std::string, std::set<std::string>> HeldFields(TFbConnection &connection,
                                                        const std::vector<std::string> &names) {
  std::map<std::string, std::set<std::string>> held;
  TFbStatement statement(connection, "SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS\n"
                                     "WHERE RDB$RELATION_NAME = ?");
  for (const std::string &name : names) {
    if (held.count(name) != 0)
      continue;
    std::set<std::string> &fields = held[name];
    statement.SetParam(std::size_t{0}, name);
    statement.Execute();
    while (statement.Fetch()) {
      const TFbValue value = statement.Value(0);
      const auto *text = std::get_if<std::string>(&value);
      if (text == nullptr)
        continue;
      const std::size_t end = text->find_last_not_of(' ');
      fields.insert(end == std::string::npos ? std::string() : text->substr(0, end + 1));
    }
  }
  return held;
}

} // namespace

std::string MissingFromCatalog(const TQuerysDM &querys, TRelationsDM &catalog) {
  TMemTable &relations = catalog.Relations;
  if (!relations.Active())
    return {};
  const TQueryValue query = querys.Query();
  // The fields each relation of the query is asked for: of its columns' base fields and
  // of its joins' conditions.
  std::map<std::string, std::set<std::string>> wanted;
  for (const TQueryRelation &relation : query.Relations)
    wanted[relation.Reference()];
  for (const TQueryColumn &column : query.Columns)
    if (const std::size_t dot = column.BaseField.find('.'); dot != std::string::npos)
      if (wanted.count(column.BaseField.substr(0, dot)) != 0) {
        std::string field = column.BaseField.substr(dot + 1);
        if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
          field = field.substr(1, field.size() - 2);
        wanted[column.BaseField.substr(0, dot)].insert(field);
      }
  for (const TQueryJoin &join : query.Joins)
    for (const TQueryJoinCondition &condition : join.Conditions) {
      if (wanted.count(join.First) != 0)
        wanted[join.First].insert(condition.FirstField);
      if (wanted.count(join.Second) != 0)
        wanted[join.Second].insert(condition.SecondField);
    }
  // What the catalog lists by name, as a Locate finds it (the first row of the name):
  // whether it is a procedure, whose fields are its outputs.
  std::map<std::string, bool> listed;
  {
    const int name = relations.FieldByName("RDB$RELATION_NAME").Index();
    const TMemField *kind = relations.FindField(TRelationsDM::KindField);
    const std::string procedure = RelationKindText(TRelationKind::Procedure);
    const auto isProcedure = [&](int row) {
      if (kind == nullptr)
        return false;
      const TMemValue value = relations.ValueAt(row, kind->Index());
      const auto *text = std::get_if<std::string>(&value);
      return text != nullptr && *text == procedure;
    };
    for (int row = 0; row < relations.ViewCount(); ++row) {
      const TMemValue value = relations.ValueAt(row, name);
      if (const auto *text = std::get_if<std::string>(&value))
        listed.try_emplace(*text, isProcedure(row));
    }
  }
  std::vector<std::string> tables;
  for (const TQueryRelation &relation : query.Relations)
    if (const auto found = listed.find(relation.Name); found != listed.end() && !found->second)
      tables.push_back(relation.Name);
  const bool fieldsShown = catalog.RelationFields.Active();
  const std::map<std::string, std::set<std::string>> tableFields =
      fieldsShown && !tables.empty() ? HeldFields(catalog.MasterConnection, tables)
                                     : std::map<std::string, std::set<std::string>>();
  // A procedure's outputs are read as the Tables page shows them: the catalog's current
  // relation is put back afterwards.
  const int current = relations.RecNo();
  bool moved = false;
  const auto restore = qScopeGuard([&] {
    if (moved && current >= 0 && current < relations.ViewCount())
      relations.MoveTo(current);
  });
  std::vector<std::string> missing;
  for (const TQueryRelation &relation : query.Relations) {
    const auto found = listed.find(relation.Name);
    if (found == listed.end()) {
      missing.push_back("relation " + relation.Name);
      continue;
    }
    std::set<std::string> held;
    if (found->second) {
      moved = true;
      relations.Locate("RDB$RELATION_NAME", relation.Name);
      TMemTable &fields = catalog.RelationFields;
      if (fields.Active())
        for (fields.First(); !fields.Eof(); fields.Next())
          held.insert(fields.FieldByName("RDB$FIELD_NAME").AsString());
    } else if (const auto fields = tableFields.find(relation.Name); fields != tableFields.end()) {
      held = fields->second;
    }
    for (const std::string &field : wanted[relation.Reference()])
      if (held.count(field) == 0)
        missing.push_back("field " + relation.Name + "." + field);
  }
  std::string text;
  for (std::size_t i = 0; i < missing.size(); ++i)
    text += (i == 0 ? "" : ", ") + missing[i];
  return text;
}

void TDesignCommands::SetDialogs(TDesignFileDialog saveDialog, TDesignFileDialog openDialog) {
  FSaveDialog = std::move(saveDialog);
  FOpenDialog = std::move(openDialog);
}

void TDesignCommands::Save() {
  if (FBase.empty())
    SaveAs();
  else
    SaveUnder(FBase);
}

void TDesignCommands::SaveAs() {
  const std::optional<std::string> chosen =
      ChooseDesignFile(FSaveDialog, true, FContext.DialogParent());
  if (!chosen)
    return;
  const std::string base = DesignBaseName(*chosen);
  std::error_code ignored;
  if (base != FBase && std::filesystem::exists(DesignIndexPath(base), ignored) &&
      !FContext.Messenger().AskYesNo("The design " + DesignIndexName(base) +
                                     " exists already. Replace it?"))
    return;
  SaveUnder(base);
}

void TDesignCommands::SaveUnder(const std::string &base) {
  TQuerysDM &querys = FContext.Querys();
  try {
    querys.SaveQuery(base);
  } catch (const std::exception &error) {
    // Whatever the status line said before (an open, an earlier save) is no longer so.
    FContext.ShowStatus("Not saved " + DesignIndexName(base));
    throw std::runtime_error("The design " + DesignIndexName(base) +
                             " could not be saved: " + UserErrorText(querys, error.what()));
  }
  FBase = base;
  FContext.ShowStatus("Saved " + DesignIndexName(base));
}

void TDesignCommands::Open() {
  TQuerysDM &querys = FContext.Querys();
  const std::optional<std::string> chosen =
      ChooseDesignFile(FOpenDialog, false, FContext.DialogParent());
  if (!chosen)
    return;
  const std::string base = DesignBaseName(*chosen);
  const std::string step = "load design " + base;
  if (querys.InterruptedSave(base)) {
    if (!FContext.Messenger().AskYesNo(
            "The last save of the design " + DesignIndexName(base) +
            " was cut short before it had put all its files in place. Finish that save and "
            "open the design it saved?")) {
      FContext.ShowStatus("Not opened " + DesignIndexName(base));
      return;
    }
    try {
      querys.FinishInterruptedSave(base);
    } catch (const std::exception &error) {
      FContext.ShowStatus("Not opened " + DesignIndexName(base));
      throw std::runtime_error("The design " + DesignIndexName(base) +
                               " could not be opened: " + UserErrorText(querys, error.what()));
    }
  }
  try {
    querys.DesignFilesRequired = true;
    querys.LoadQuery(base);
  } catch (const std::exception &error) {
    FContext.ShowStatus("Not opened " + DesignIndexName(base));
    if (dynamic_cast<const EDesignDiagramError *>(&error) != nullptr) {
      // The model holds the design's rows, but the diagram refused the design's objects:
      // no row may stay that names an object which is not there, or another one with its
      // Id. The window is left as after loading an empty design.
      querys.CloseTables();
      querys.OpenTables();
      FContext.StepTaken(step);
    }
    throw std::runtime_error("The design " + DesignIndexName(base) +
                             " could not be opened: " + UserErrorText(querys, error.what()));
  }
  FContext.StepTaken(step);
  // A design made on another database may name relations and fields this one lacks: the
  // user is told which, and keeps the design only when agreeing.
  const std::string missing = MissingFromCatalog(querys, FContext.Relations());
  if (!missing.empty() &&
      !FContext.Messenger().AskYesNo("The design " + DesignIndexName(base) +
                                     " names what this database does not hold: " + missing +
                                     ". Open it anyway?")) {
    FUndoLastStep();
    FContext.ShowStatus("Not opened " + DesignIndexName(base));
    return;
  }
  // What a save cut short before it replaced anything left beside the design.
  querys.RemoveSaveLeftovers(base);
  FBase = base;
  FContext.ShowStatus("Opened " + DesignIndexName(base));
}
