#pragma once
// TLinkOptionsFrm: the "Link Options" dialog in which the user edits one join (its type)
// and its field conditions. It works on the join that is current in VirtualJoins (for a
// join just drawn, a row not yet stored) and on that join's VirtualJoinFields rows, which
// the model's detail link shows; closing it by any way stores both.
//
// Also here: the in-cell drop-downs of the join editors (this dialog and the Joins page).
// Each open drop-down is a QComboBox that carries its control's name (OpCombo, JFOpCmb,
// PFieldCombo, ...), so it can be found while a cell is being edited.
#include "DMQuerys.h"
#include "QuerysChecks.h"
#include "TMessenger.h"
#include "TRelationKeys.h"

#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFieldComboDelegate;
class TMemGrid;

// An in-cell drop-down; knows the one editor it has open, so that a command can store the
// cell's text before it acts.
class TNamedComboDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  TNamedComboDelegate(QString editorName, QObject *parent);
  // The editor open now; null when none is.
  QComboBox *Editor() const { return FOpenEditor; }
  // Hands the open editor's value to the grid and closes the editor; nothing when none is
  // open.
  void CommitOpenEditor();

protected:
  // A combo box named after the control, remembered as the open editor.
  QComboBox *NewCombo(QWidget *parent) const;
  // The user has changed the editor's value: the grid's own reloads of the row no longer
  // replace it.
  static void MarkTouched(QComboBox *combo);
  static bool Touched(const QWidget *editor);

private:
  QString FEditorName;
  mutable QPointer<QComboBox> FOpenEditor;
};

// A pick-list column (TMemGridColumn::Picks) edited through a drop-down of its texts; the
// chosen text's code goes into the row at once.
class TPickComboDelegate : public TNamedComboDelegate {
  Q_OBJECT
public:
  using TNamedComboDelegate::TNamedComboDelegate;

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override;
  void setEditorData(QWidget *editor, const QModelIndex &index) const override;
  void setModelData(QWidget *editor, QAbstractItemModel *model,
                    const QModelIndex &index) const override;
};

// A text column edited through an editable drop-down of field names: any text may be
// typed, the list pops up with the names that begin with the typed text (letter case
// ignored), and choosing one completes the text.
class TFieldComboDelegate : public TNamedComboDelegate {
  Q_OBJECT
public:
  using TNamedComboDelegate::TNamedComboDelegate;

  // The names offered by every editor opened from now on.
  void SetItems(const QStringList &items) { FItems = items; }
  const QStringList &ItemList() const { return FItems; }
  // The editor's text changed, typed or chosen by the user or put there by the grid.
  std::function<void(const std::string &text)> OnTextChange;

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override;
  void setEditorData(QWidget *editor, const QModelIndex &index) const override;
  void setModelData(QWidget *editor, QAbstractItemModel *model,
                    const QModelIndex &index) const override;

private:
  QStringList FItems;
};

// A key's field pairs as join conditions: operator "=", link AND, in segment order.
std::vector<TJoinCondition> KeyConditions(const TKeyJoin &key);

class TLinkOptionsFrm : public QDialog {
  Q_OBJECT
public:
  // The dialog over the current join of querys, which must outlive it, as does messenger.
  TLinkOptionsFrm(TQuerysDM &querys, TMessenger &messenger, QWidget *parent = nullptr);
  ~TLinkOptionsFrm() override;

  // The run: a dialog whose field drop-downs offer firstFields for the first table and
  // secondFields for the second, shown modally; true when it ended with OK (modal result
  // 1). The join and its conditions are stored when it returns.
  // keys: the foreign keys joining the two relations (TRelationKeys::KeyJoins, oriented
  // from the first to the second); the dialog opens with the first one's field pairs
  // entered, and with two or more KeyCombo picks the key.
  // drawn: the conditions the user has drawn on the diagram (a line from a field of one
  // box to a field of the other); when there are any, the dialog opens with them entered
  // and proposes no key.
  // status: where the dialog says why it refused a command (the window's status line).
  // types: the fields' declared types (SetFieldTypes); none when null.
  static bool Execute(TQuerysDM &querys, TMessenger &messenger,
                      const std::vector<std::string> &firstFields,
                      const std::vector<std::string> &secondFields, QWidget *parent = nullptr,
                      const std::vector<TKeyJoin> &keys = {},
                      const std::vector<TJoinCondition> &drawn = {},
                      std::function<void(const std::string &)> status = {},
                      const TQueryFieldTypes *types = nullptr);

  // The fields' declared types, which must outlive the dialog: each field cell's tool tip
  // names its field's type, and a condition whose two fields Firebird cannot compare has
  // both field cells in red and is named in TypeNote ("r0.CUSTNO (INTEGER) and r1.ODATE
  // (DATE) cannot be compared").
  void SetFieldTypes(const TQueryFieldTypes *types);

  // Offers keys: shows KeyCombo when there are two or more, and enters the first key's
  // pairs.
  void SetKeys(const std::vector<TKeyJoin> &keys);
  // The key of KeyCombo's entry index was chosen: the join's conditions become that
  // key's field pairs, operator "=", link AND.
  void KeyComboChange(int index);
  // The join's conditions become conditions; an edit open in the grid is ended first.
  void EnterConditions(const std::vector<TJoinCondition> &conditions);
  // Where the dialog says why it refused a command; nothing is said when empty.
  std::function<void(const std::string &)> OnStatus;

  // Replaces the lists of PFieldCombo and CFieldCombo.
  void SetFieldLists(const std::vector<std::string> &firstFields,
                     const std::vector<std::string> &secondFields);

  // --- Handlers ---
  // Add: a new field condition of the join (the model fills in the join, "=" and "AND").
  void Button1Click();
  // Delete: removes the current field condition; with none, says so (OnStatus).
  void Button2Click();
  // The first field's text is now text: when the second table has a field of that name
  // (letter case ignored) and the condition being edited has no second field yet, the
  // name goes there too. CFieldComboChange is the same the other way round.
  void PFieldComboChange(const std::string &text);
  void CFieldComboChange(const std::string &text);
  // A join type was chosen in the radio group.
  void DBRadioGroup1Click(int joinType);
  // OK, the close box and Escape: store a pending change of the join, then of its current
  // condition. A refused store is shown and keeps the dialog open.
  bool FormCloseQuery();

  // --- Controls; each carries its member's name as object name ---
  QGroupBox *DBRadioGroup1 = nullptr; // "Join Type"
  QButtonGroup *JoinTypeButtons = nullptr;
  // Beside each join type, which rows it keeps ("all rows of CUSTOMER").
  QLabel *JoinTypeHints[4] = {};
  QLineEdit *DBEdit1 = nullptr; // TAB_1 as "CUSTOMER r0", read-only
  QLineEdit *DBEdit2 = nullptr; // TAB_2 as "ORDERS r1", read-only
  TMemGrid *LinkFieldsGrid = nullptr;
  QPushButton *Button1 = nullptr; // Add
  QPushButton *Button2 = nullptr; // Delete
  QPushButton *BitBtn1 = nullptr; // OK
  QPushButton *BitBtn2 = nullptr; // Abort
  QPushButton *BitBtn3 = nullptr; // Help: the builder's help at this dialog's page (F1 too)
  TFieldComboDelegate *PFieldCombo = nullptr;
  TPickComboDelegate *OpCombo = nullptr;
  TFieldComboDelegate *CFieldCombo = nullptr;
  TPickComboDelegate *LinkCombo = nullptr;
  QComboBox *KeyCombo = nullptr; // the key to join by; shown with two or more keys
  QLabel *TypeNote = nullptr;    // the conditions whose types cannot be compared, in red

protected:
  // The close box and Escape: closes with modal result 2 when the close query allows it.
  void reject() override;

private:
  void TryClose(int modalResult);
  // Abort: closes with modal result 3 in any case; stores what can be stored and drops a
  // pending row that cannot be stored (a condition without its fields), without a word.
  void Abort();
  // Shows the join's type and tables as the model holds them now.
  void ShowJoin();
  // Pairs text, typed on the first relation's side (first) or the second's, into the
  // other side's field of the condition being edited.
  void Pair(const std::string &text, const QStringList &otherFields, bool first);

  // The relation of the current join's first (first) or second side; empty when none.
  std::string SideRelation(bool first) const;
  // The type of a field of the current join's first or second side, nullopt when unknown.
  std::optional<std::string> SideType(bool first, const std::string &field) const;
  // Whether the condition at viewRow of VirtualJoinFields compares what Firebird cannot.
  bool Mismatched(int viewRow) const;
  QVariant FieldCellShown(bool first, const TMemValue &value, int viewRow, int role) const;
  void ShowTypeNote();

  TQuerysDM &FQuerys;
  TMessenger &FMessenger;
  const TQueryFieldTypes *FTypes = nullptr;
  int FJoinsSubscription = 0;
  int FJoinFieldsSubscription = 0;
  std::vector<TKeyJoin> FKeys;
};
