#pragma once
// TBuilderContext: what the builder window's pages and dialogs share. A page takes the
// context, never the window: the query model (whose operations the pages call), the
// catalog, the builder's style library, the messenger, the window's diagram and the few
// services of the window that a page needs. The window makes the context before its
// pages, and everything the context names outlives them.
//
// A page or helper that needs less declares its reach (TContextPart): what it may use of
// the context, checked by the compiler, so that a reader sees it in the header.
//
// The available columns list is the model's (TQuerysDM::AvailableColumns, held in
// VirtualColumns); the Columns page shows it through a grid.
#include "TMessenger.h"

#include <cstdint>

#include <string>

class QWidget;
class TDCCustomVertex;
class TDCDiagramBox;
class TDCStyleLibrary;
class TQuerysDM;
class TRelationsDM;

// The window's services that pages ask for.
class TBuilderWindowServices {
public:
  virtual ~TBuilderWindowServices() = default;
  // The diagram returns to edit mode: the edit actor, its mode button down.
  virtual void ReturnToEditMode() = 0;
  // Shows the page "Sql", which generates the statement afresh.
  virtual void ShowSqlPage() = 0;
  // A relation was placed on the diagram as vertex, its row already in the query: with
  // "Join related relations when placed" on, the window joins it by their keys to the
  // relations the diagram shows.
  virtual void RelationPlaced(TDCCustomVertex &vertex) = 0;
  // An action of the user has ended: when it changed the query, it is one step of the
  // undo history, named name ("remove CUSTOMER r0").
  virtual void StepTaken(const std::string &name) = 0;
  // Says text in the window's status line ("StatusLine"): what an action did, or why it
  // was refused when it shows no message box of its own.
  virtual void ShowStatus(const std::string &text) = 0;

protected:
  TBuilderWindowServices() = default;
  TBuilderWindowServices(const TBuilderWindowServices &) = default;
  TBuilderWindowServices &operator=(const TBuilderWindowServices &) = default;
};

// A page of SqlPageControl that does something of its own each time it is shown: the
// window calls Shown after lifting the view restrictions the page shown before set
// (TQuerysDM::ShowAllJoins, ShowAllUsedFields). A page without the hook does nothing of
// its own when shown.
class TShownHook {
public:
  virtual ~TShownHook() = default;
  virtual void Shown() = 0;

protected:
  TShownHook() = default;
  TShownHook(const TShownHook &) = default;
  TShownHook &operator=(const TShownHook &) = default;
};

class TBuilderContext {
public:
  TBuilderContext(TQuerysDM &querys, TRelationsDM &relations, TDCStyleLibrary &styles,
                  TMessenger &messenger, TDCDiagramBox &diagram, QWidget &window,
                  TBuilderWindowServices &services)
      : FQuerys(querys), FRelations(relations), FStyles(styles), FMessenger(messenger),
        FDiagram(diagram), FWindow(window), FServices(services) {}
  TBuilderContext(const TBuilderContext &) = delete;
  TBuilderContext &operator=(const TBuilderContext &) = delete;

  TQuerysDM &Querys() const { return FQuerys; }
  TRelationsDM &Relations() const { return FRelations; }
  TDCStyleLibrary &Styles() const { return FStyles; }
  TMessenger &Messenger() const { return FMessenger; }
  // The window's diagram, "DiagramBox".
  TDCDiagramBox &Diagram() const { return FDiagram; }
  // The parent of the dialogs that pages open: the window.
  QWidget *DialogParent() const { return &FWindow; }

  void ReturnToEditMode() const { FServices.ReturnToEditMode(); }
  void ShowSqlPage() const { FServices.ShowSqlPage(); }
  void RelationPlaced(TDCCustomVertex &vertex) const { FServices.RelationPlaced(vertex); }
  void StepTaken(const std::string &name) const { FServices.StepTaken(name); }
  void ShowStatus(const std::string &text) const { FServices.ShowStatus(text); }

private:
  TQuerysDM &FQuerys;
  TRelationsDM &FRelations;
  TDCStyleLibrary &FStyles;
  TMessenger &FMessenger;
  TDCDiagramBox &FDiagram;
  QWidget &FWindow;
  TBuilderWindowServices &FServices;
};

// What a page or helper may reach of the builder context: the model (Querys), the catalog
// (Relations), the style library (Styles), the messenger, the diagram, the dialogs' parent
// (Dialogs), and of the window's services the undo steps (Steps, StepTaken), the status
// line (Status, ShowStatus), edit mode (EditMode), the Sql page (SqlPage) and joining a
// placed relation (Placing).
enum class TReach : std::uint8_t {
  Querys,
  Relations,
  Styles,
  Messenger,
  Diagram,
  Dialogs,
  Steps,
  Status,
  EditMode,
  SqlPage,
  Placing
};

template <TReach Wanted, TReach... Reach>
inline constexpr bool ReachesOneOf = ((Wanted == Reach) || ...);

// The part Reach of a builder context: the accessors of TBuilderContext, each only where
// its reach is part of Reach. A part is made from the whole context, or from a part that
// reaches at least as much (a page hands its part to the helpers it calls).
template <TReach... Reach> class TContextPart {
public:
  // Implicit: wherever a part is asked for, the context or a wider part will do.
  TContextPart(const TBuilderContext &context) : FContext(&context) {}
  template <TReach... Wider>
  requires(ReachesOneOf<Reach, Wider...> &&...) TContextPart(const TContextPart<Wider...> &wider)
      : FContext(wider.FContext) {}

  TQuerysDM &Querys() const requires ReachesOneOf<TReach::Querys, Reach...> {
    return FContext->Querys();
  }
  TRelationsDM &Relations() const requires ReachesOneOf<TReach::Relations, Reach...> {
    return FContext->Relations();
  }
  TDCStyleLibrary &Styles() const requires ReachesOneOf<TReach::Styles, Reach...> {
    return FContext->Styles();
  }
  TMessenger &Messenger() const requires ReachesOneOf<TReach::Messenger, Reach...> {
    return FContext->Messenger();
  }
  TDCDiagramBox &Diagram() const requires ReachesOneOf<TReach::Diagram, Reach...> {
    return FContext->Diagram();
  }
  QWidget *DialogParent() const requires ReachesOneOf<TReach::Dialogs, Reach...> {
    return FContext->DialogParent();
  }
  void StepTaken(const std::string &name) const requires ReachesOneOf<TReach::Steps, Reach...> {
    FContext->StepTaken(name);
  }
  void ShowStatus(const std::string &text) const requires ReachesOneOf<TReach::Status, Reach...> {
    FContext->ShowStatus(text);
  }
  void ReturnToEditMode() const requires ReachesOneOf<TReach::EditMode, Reach...> {
    FContext->ReturnToEditMode();
  }
  void ShowSqlPage() const requires ReachesOneOf<TReach::SqlPage, Reach...> {
    FContext->ShowSqlPage();
  }
  void
  RelationPlaced(TDCCustomVertex &vertex) const requires ReachesOneOf<TReach::Placing, Reach...> {
    FContext->RelationPlaced(vertex);
  }

private:
  template <TReach...> friend class TContextPart;
  const TBuilderContext *FContext;
};
