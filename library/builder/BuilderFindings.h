#pragma once
// The warnings about the query (WarnQuery) shown on the diagram: a mark drawn over the
// boxes and join lines each warning is about, with a short word beside each box ("not
// joined", "joined twice"). Whoever changes the query without changing the diagram
// calls Refresh(). The marks lie on a layer over the diagram box that takes no
// mouse input, so they never stand in the way of the user's gestures; they follow the
// boxes as they move and the diagram's zoom. A join whose fields' types cannot be
// compared (by the catalog's types) has its line marked.
#include "DCTypes.h"
#include "QuerysChecks.h"

#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TDCDiagramBox;
class TQuerysDM;
class TRelationsDM;

class TFindingMarks : public QWidget {
  Q_OBJECT
public:
  // A layer over diagram, which owns it and must show the boxes of querys; catalog gives
  // the fields' types.
  TFindingMarks(TDCDiagramBox &diagram, const TQuerysDM &querys, const TRelationsDM &catalog);

  struct TMark {
    std::int32_t ObjectId = 0; // a box or a join line
    std::string Word;          // beside a box; empty for a line
    bool operator==(const TMark &) const = default;
  };
  // The marks of the query as the model holds it now (WarnQuery), as the layer paints
  // them: every paint judges the query afresh, so no mark outlives what it is about.
  std::vector<TMark> Marks() const;
  // After a change of the query: repaints where marks were shown and where they are now,
  // when they changed (a layer repaint repaints the diagram under it).
  void Refresh();

protected:
  void paintEvent(QPaintEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // What the relations and joins were when the marks were judged last (their Versions):
  // judging walks them whole, and the layer is painted with every paint of the diagram.
  struct TJudged {
    std::vector<std::uint64_t> Versions;
    std::vector<TMark> Marks;
  };
  std::vector<TMark> Judged() const;
  void RefreshNow();
  // Where a mark is drawn, in the layer's pixels (empty when its object is gone).
  QRect Area(const TMark &mark) const;
  // The box a mark frames and the place of its word, in the layer's pixels.
  QRectF BoxOf(const TDCRect &rect) const;
  QRectF WordPlace(const QFontMetrics &metrics, const QString &word, const QRectF &box) const;

  TDCDiagramBox &FDiagram;
  const TQuerysDM &FQuerys;
  const TRelationsDM &FCatalog;
  mutable std::optional<TJudged> FJudged;
  // The marks that may be on the screen: those shown by the last Refresh and those
  // painted since; none known before the first Refresh.
  std::optional<std::vector<TMark>> FShown;
  bool FRefreshPending = false;
};
