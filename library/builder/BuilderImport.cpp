/*
 * Turns a SELECT text into the window's query in two stages. ImportSelect first builds a separate
 * query value, asking the connected catalog for field names and procedure outputs through two
 * callbacks; PlaceQuery then puts that value into the model and the diagram. An exception in the
 * first stage therefore leaves the present query as it was.
 */
#include "BuilderImport.h"

#include "BuilderContext.h"
#include "DCCanvas.h"
#include "DMRelations.h"
#include "ProcedureOutputs.h"
#include "SqlImport.h"
#include "gQueryPlacement.h"

#include <optional>
#include <stdexcept>
#include <vector>

void ImportStatement(const TImportContext &context, const std::string &sql) {
  TRelationsDM &catalogModule = context.Relations();
  if (!catalogModule.MasterConnection.Connected())
    throw std::runtime_error("The statement cannot be taken: no database is connected");
  TCachedSqlCatalog catalog(
      [&](const std::string &relation) { return catalogModule.FieldNamesOf(relation); },
      [&](const std::string &name) -> std::optional<TSqlProcedure> {
        std::optional<TProcedureOutputs> outputs =
            ProcedureOutputNames(catalogModule.MasterConnection, name);
        // No value tells the importer that the catalog gave no procedure of this name.
        if (!outputs)
          return std::nullopt;
        return TSqlProcedure{outputs->Selectable, std::move(outputs->Names)};
      });
  TQuerysDM &querys = context.Querys();
  TQueryValue query = ImportSelect(sql, catalog, querys.SqlDialect);
  // fields[i] belongs to query.Relations[i]; the list is built here because query is moved away
  // below.
  std::vector<std::vector<std::string>> fields;
  for (const TQueryRelation &relation : query.Relations)
    fields.push_back(*catalog.SourceFields(relation.Name));
  // The boxes of the relations now shown keep their places where the relations stay.
  std::vector<TPlacedBox> kept;
  TDCDiagramBox &diagram = context.Diagram();
  for (const TQueryRelation &relation : querys.Query().Relations)
    if (const auto *box =
            dynamic_cast<const TDCCustomVertex *>(diagram.FindObject(relation.VertexId)))
      kept.push_back({relation.Name, relation.Alias, TDCPoint{box->Left, box->Top}});
  // kept must be gathered before this call, while the model still holds the old relations and
  // their boxes.
  PlaceQuery(diagram.Diagram(), context.Styles(), querys, std::move(query), fields, kept,
             diagram.OnGetLineNote);
  diagram.Redraw();
  context.StepTaken("take the statement");
}
