/*
 * Runs a modal editor over one join held in the query model's tables, along with the in-cell
 * drop-downs its grid uses. The dialog keeps no copy of the join: clicks and edited cells go
 * straight into VirtualJoins and VirtualJoinFields, and subscriptions to both tables bring changes
 * back to the radio buttons, hints and type note. An open cell editor is the one place where a
 * value can wait outside the tables, so replacing the conditions and closing both commit the
 * editors first. Closing then posts the pending rows. Field types are optional, and without them
 * no cell is marked and the note stays hidden.
 */
#include "FrmLinkOptions.h"

#include "BuilderWidgets.h"
#include "DMQuerys.h"
#include "FrmHelp.h"
#include "TGuard.h"
#include "TMemGrid.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Name of a dynamic property set on an editor once the user has changed it. An editor that never
// had it set yields an invalid variant, which reads as false, so new editors start untouched.
const char *const TouchedProperty = "Touched";

// The dialog's texts of the join types; code 2 has two blanks.
const char *const DialogJoinTypes[] = {"Inner", "Left Outer", "Right  Outer", "Full Outer"};

// Each text is paired with the code stored in the row. The drop-down finds its entry by code, so
// the order here only decides the order shown.
const std::vector<TPickItem> DialogOperators = {
    {"=", QuerysCodes::OperatorEqual},         {"<>", QuerysCodes::OperatorNotEqual},
    {">", QuerysCodes::OperatorGreater},       {"<", QuerysCodes::OperatorLess},
    {">=", QuerysCodes::OperatorGreaterEqual}, {"<=", QuerysCodes::OperatorLessEqual}};

QStringList ToList(const std::vector<std::string> &texts) {
  QStringList list;
  for (const std::string &text : texts)
    list << QString::fromStdString(text);
  return list;
}

// Tells whether the table has a row with changes not yet posted. The closing code posts only then,
// and Pair writes only then.
bool Editing(const TMemTable &table) {
  return table.State() == TMemState::Edit || table.State() == TMemState::Insert;
}

} // namespace

// --- In-cell drop-downs ---

TNamedComboDelegate::TNamedComboDelegate(QString editorName, QObject *parent)
    : QStyledItemDelegate(parent), FEditorName(std::move(editorName)) {}

// Const because createEditor is const in Qt, which is why FOpenEditor is mutable. It is a
// QPointer, so it turns null by itself when the view deletes the editor.
QComboBox *TNamedComboDelegate::NewCombo(QWidget *parent) const {
  auto *combo = new QComboBox(parent);
  combo->setObjectName(FEditorName);
  FOpenEditor = combo;
  return combo;
}

void TNamedComboDelegate::CommitOpenEditor() {
  // The pointer is taken out and cleared before the signals go out, so a call that comes back here
  // while the value is being stored finds no open editor and does nothing. Commit must come before
  // close: closing with NoHint does not store the value.
  QComboBox *editor = FOpenEditor;
  if (editor == nullptr)
    return;
  FOpenEditor = nullptr;
  emit commitData(editor);
  emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TNamedComboDelegate::MarkTouched(QComboBox *combo) {
  combo->setProperty(TouchedProperty, true);
}

bool TNamedComboDelegate::Touched(const QWidget *editor) {
  return editor->property(TouchedProperty).toBool();
}

// Fills the drop-down from the pick list of the column being edited. With another kind of model or
// a column out of range the list stays empty, and setModelData then has no choice to write.
QWidget *TPickComboDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                          const QModelIndex &index) const {
  QComboBox *combo = NewCombo(parent);
  const auto *model = qobject_cast<const TMemGridModel *>(index.model());
  if (model != nullptr && index.column() >= 0 &&
      index.column() < static_cast<int>(model->Columns().size()))
    for (const TPickItem &item :
         model->Columns()[static_cast<std::size_t>(index.column())].PickList)
      combo->addItem(QString::fromStdString(item.Text), item.Code);
  // Emitting commitData needs a non-const delegate. Passing it as the connection's context also
  // ends the connection when the delegate is destroyed.
  auto *self = const_cast<TPickComboDelegate *>(this);
  // activated comes only from a choice by the user, not from setCurrentIndex, so loading the
  // cell's value neither marks the editor as touched nor writes anything back.
  connect(combo, &QComboBox::activated, self, [self, combo] {
    MarkTouched(combo);
    emit self->commitData(combo);
  });
  return combo;
}

void TPickComboDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
  auto *combo = qobject_cast<QComboBox *>(editor);
  // The view calls this again whenever the row's data changes while the editor is open. Once the
  // user has chosen something, such a reload must not put the old value back.
  if (combo == nullptr || Touched(combo))
    return;
  // A code that is not in the pick list gives -1 from findData, so the drop-down shows no choice.
  combo->setCurrentIndex(combo->findData(index.data(TMemGridModel::PickCodeRole)));
}

void TPickComboDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                      const QModelIndex &index) const {
  auto *combo = qobject_cast<QComboBox *>(editor);
  // With nothing chosen the stored code is left as it is; a code outside the pick list therefore
  // survives opening and closing the cell.
  if (combo != nullptr && combo->currentIndex() >= 0)
    model->setData(index, combo->currentData(), TMemGridModel::PickCodeRole);
}

QWidget *TFieldComboDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                           const QModelIndex &) const {
  QComboBox *combo = NewCombo(parent);
  // Must come before the calls below: a combo box has a line edit and a completer only once it is
  // editable.
  combo->setEditable(true);
  // Pressing Enter on a name that is not listed must not add it to the list.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->addItems(FItems);
  // Adding items to an empty combo box selects the first one, which would show a field name the
  // cell does not hold. This is undone before the signals are connected, so OnTextChange does not
  // hear of it.
  combo->setCurrentIndex(-1);
  QCompleter *completer = combo->completer();
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setFilterMode(Qt::MatchStartsWith);
  completer->setCompletionMode(QCompleter::PopupCompletion);
  auto *self = const_cast<TFieldComboDelegate *>(this);
  // textEdited reports typing only. editTextChanged below also fires for text set by
  // setEditorData, so it must not be what marks the editor as touched.
  connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [combo] { MarkTouched(combo); });
  connect(combo, &QComboBox::editTextChanged, self, [self](const QString &text) {
    if (self->OnTextChange)
      self->OnTextChange(text.toStdString());
  });
  // A name picked from the list is stored at once, while typed text waits until the editor is
  // committed.
  connect(combo, &QComboBox::activated, self, [self, combo] {
    MarkTouched(combo);
    emit self->commitData(combo);
  });
  return combo;
}

void TFieldComboDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
  auto *combo = qobject_cast<QComboBox *>(editor);
  if (combo == nullptr || Touched(combo))
    return;
  // This also fires editTextChanged, so OnTextChange receives the cell's loaded text as well as
  // what the user types.
  combo->setEditText(index.data(Qt::EditRole).toString());
  // As in a plain text cell: the key that opens the editor, and what is typed after it,
  // replace the cell's text rather than being added to its end.
  combo->lineEdit()->selectAll();
}

void TFieldComboDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                       const QModelIndex &index) const {
  // The text goes in as it stands, whether it is empty or not among the offered names.
  if (auto *combo = qobject_cast<QComboBox *>(editor))
    model->setData(index, combo->currentText(), Qt::EditRole);
}

// --- The dialog ---

TLinkOptionsFrm::TLinkOptionsFrm(TQuerysDM &querys, TMessenger &messenger, QWidget *parent)
    : QDialog(parent), FQuerys(querys), FMessenger(messenger) {
  setObjectName(QStringLiteral("LinkOptionsFrm"));
  setWindowTitle(QStringLiteral("Link Options"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);

  DBRadioGroup1 = new QGroupBox(QStringLiteral("Join Type"), this);
  DBRadioGroup1->setObjectName(QStringLiteral("DBRadioGroup1"));
  JoinTypeButtons = new QButtonGroup(DBRadioGroup1);
  JoinTypeButtons->setObjectName(QStringLiteral("JoinTypeButtons"));
  auto *types = new QGridLayout(DBRadioGroup1);
  for (int code = 0; code < 4; ++code) {
    auto *radio = new QRadioButton(QString::fromLatin1(DialogJoinTypes[code]), DBRadioGroup1);
    // The button's id is the join type's code. ShowJoin finds the button by the stored code, and
    // idClicked hands the same code to DBRadioGroup1Click.
    JoinTypeButtons->addButton(radio, code);
    types->addWidget(radio, code, 0);
    // Which rows each type keeps, in the relations' names: the order the boxes were
    // placed in decides which one is "left".
    JoinTypeHints[code] = new QLabel(DBRadioGroup1);
    JoinTypeHints[code]->setObjectName(QStringLiteral("JoinTypeHint%1").arg(code));
    // Disabled only to draw the hint in the greyed text colour beside the choices.
    JoinTypeHints[code]->setEnabled(false);
    types->addWidget(JoinTypeHints[code], code, 1);
  }
  // An empty row below the four types takes up the spare height, so the types stay together at the
  // top.
  types->setRowStretch(4, 1);

  DBEdit1 = new QLineEdit(this);
  DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
  DBEdit2 = new QLineEdit(this);
  DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
  auto *tables = new QHBoxLayout;
  tables->addWidget(DBEdit1);
  tables->addWidget(new QLabel(QStringLiteral(":::"), this));
  tables->addWidget(DBEdit2);
  for (QLineEdit *edit : {DBEdit1, DBEdit2})
    edit->setReadOnly(true);

  LinkFieldsGrid = new TMemGrid(messenger, this);
  LinkFieldsGrid->setObjectName(QStringLiteral("LinkFieldsGrid"));
  TMemGridColumn firstField =
      TMemGridColumn::Text(QuerysFields::Tab1FieldName, "Field", 24).Stretched();
  firstField.Shown = [this](const TMemValue &value, int viewRow, int role) {
    return FieldCellShown(true, value, viewRow, role);
  };
  TMemGridColumn secondField =
      TMemGridColumn::Text(QuerysFields::Tab2FieldName, "Field", 24).Stretched();
  secondField.Shown = [this](const TMemValue &value, int viewRow, int role) {
    return FieldCellShown(false, value, viewRow, role);
  };
  // The order of these four columns is tied to the delegates set below by column number: 0 and 2
  // are the fields, 1 the operator, 3 the link.
  LinkFieldsGrid->SetSource(
      querys.VirtualJoinFieldsSrc,
      {std::move(firstField),
       TMemGridColumn::Picks(QuerysFields::JoinOperator, "op", 6, DialogOperators),
       std::move(secondField),
       TMemGridColumn::Picks(QuerysFields::OperatorLink, "link", 6, JoinConditionLinks())});
  PFieldCombo = new TFieldComboDelegate(QStringLiteral("PFieldCombo"), this);
  OpCombo = new TPickComboDelegate(QStringLiteral("OpCombo"), this);
  CFieldCombo = new TFieldComboDelegate(QStringLiteral("CFieldCombo"), this);
  LinkCombo = new TPickComboDelegate(QStringLiteral("LinkCombo"), this);
  // The view does not take ownership of a column's delegate, so the four are children of the
  // dialog.
  LinkFieldsGrid->setItemDelegateForColumn(0, PFieldCombo);
  LinkFieldsGrid->setItemDelegateForColumn(1, OpCombo);
  LinkFieldsGrid->setItemDelegateForColumn(2, CFieldCombo);
  LinkFieldsGrid->setItemDelegateForColumn(3, LinkCombo);

  Button1 = NamedButton(this, "Button1", "Add");
  Button2 = NamedButton(this, "Button2", "Delete");
  auto *conditionButtons = new QHBoxLayout;
  conditionButtons->addWidget(Button1);
  conditionButtons->addWidget(Button2);
  conditionButtons->addStretch();

  KeyCombo = new QComboBox(this);
  KeyCombo->setObjectName(QStringLiteral("KeyCombo"));
  // Stays hidden until SetKeys gets at least two keys to choose from.
  KeyCombo->setVisible(false);
  TypeNote = new QLabel(this);
  TypeNote->setObjectName(QStringLiteral("TypeNote"));
  TypeNote->setStyleSheet(QStringLiteral("color: #b00000"));
  TypeNote->setWordWrap(true);
  TypeNote->setVisible(false);

  auto *right = new QVBoxLayout;
  right->addWidget(KeyCombo);
  right->addLayout(tables);
  right->addWidget(LinkFieldsGrid, 1);
  right->addWidget(TypeNote);
  right->addLayout(conditionButtons);
  auto *top = new QHBoxLayout;
  top->addWidget(DBRadioGroup1);
  top->addLayout(right, 1);

  BitBtn1 = NamedButton(this, "BitBtn1", "OK");
  BitBtn2 = NamedButton(this, "BitBtn2", "Abort");
  BitBtn3 = NamedButton(this, "BitBtn3", "Help");
  ConnectHelp(*this, *BitBtn3, QStringLiteral("link-options.md"));
  auto *strip = new QHBoxLayout;
  strip->addStretch();
  strip->addWidget(BitBtn1);
  strip->addWidget(BitBtn2);
  strip->addWidget(BitBtn3);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(strip);

  ConnectGuarded(FMessenger, Button1, &QPushButton::clicked, this, &TLinkOptionsFrm::Button1Click);
  ConnectGuarded(FMessenger, Button2, &QPushButton::clicked, this, &TLinkOptionsFrm::Button2Click);
  // Connected without the guard because FormCloseQuery guards its own posting.
  connect(BitBtn1, &QPushButton::clicked, this, [this] { TryClose(mrOk); });
  connect(BitBtn2, &QPushButton::clicked, this, &TLinkOptionsFrm::Abort);
  // idClicked comes only from a click, so the setChecked call in ShowJoin does not write the type
  // back into the join.
  ConnectGuarded(FMessenger, JoinTypeButtons, &QButtonGroup::idClicked, this,
                 &TLinkOptionsFrm::DBRadioGroup1Click);
  ConnectGuarded(FMessenger, KeyCombo, &QComboBox::activated, this,
                 &TLinkOptionsFrm::KeyComboChange);
  // OnTextChange is a plain callback rather than a signal, so the guard has to be put around the
  // call here.
  PFieldCombo->OnTextChange = [this](const std::string &text) {
    Guarded(FMessenger, [&] { PFieldComboChange(text); });
  };
  CFieldCombo->OnTextChange = [this](const std::string &text) {
    Guarded(FMessenger, [&] { CFieldComboChange(text); });
  };

  // The subscription ids are kept because the destructor needs them to end the calls into this
  // dialog.
  FJoinsSubscription =
      FQuerys.VirtualJoins.Subscribe([this](TMemTable &, TMemChange) { ShowJoin(); });
  FJoinFieldsSubscription =
      FQuerys.VirtualJoinFields.Subscribe([this](TMemTable &, TMemChange) { ShowTypeNote(); });
  // Fills the controls from the join as it stands, and must run before the hints are measured
  // below, since their width comes from the texts set here.
  ShowJoin();
  // The designed size, wider where the grid's columns need it, and by the hints beside
  // the join types.
  int hints = 0;
  for (const QLabel *hint : JoinTypeHints)
    hints = std::max(hints, hint->sizeHint().width() + types->horizontalSpacing());
  // The larger value wins in each direction. With a widest hint of 140 and a spacing of 6, hints
  // is 146 and the dialog is at least 666 wide and 240 high.
  resize(sizeHint().expandedTo(QSize(520 + hints, 240)));
}

TLinkOptionsFrm::~TLinkOptionsFrm() {
  // The tables outlive the dialog, so a subscription left in place would call a destroyed object
  // at the next change.
  FQuerys.VirtualJoins.Unsubscribe(FJoinsSubscription);
  FQuerys.VirtualJoinFields.Unsubscribe(FJoinFieldsSubscription);
  // The grid's field columns ask this dialog how to show a cell; QWidget's destructor would
  // remove the grid only once this dialog's part is gone, and a last paint or focus change
  // of the grid would then reach a dialog that no longer is one.
  delete LinkFieldsGrid;
  LinkFieldsGrid = nullptr;
}

// Every pair gives one condition, so a key over two fields gives two rows joined by AND. A key
// without pairs gives an empty list.
std::vector<TJoinCondition> KeyConditions(const TKeyJoin &key) {
  std::vector<TJoinCondition> conditions;
  for (const auto &[first, second] : key.Pairs)
    conditions.push_back({first, second, QuerysCodes::OperatorEqual, QuerysCodes::LinkAnd});
  return conditions;
}

bool TLinkOptionsFrm::Execute(TQuerysDM &querys, TMessenger &messenger,
                              const std::vector<std::string> &firstFields,
                              const std::vector<std::string> &secondFields, QWidget *parent,
                              const std::vector<TKeyJoin> &keys,
                              const std::vector<TJoinCondition> &drawn,
                              std::function<void(const std::string &)> status,
                              const TQueryFieldTypes *types) {
  // The types and field lists are set before any conditions are entered, so the type note and the
  // pairing of names already have what they need when the rows change.
  TLinkOptionsFrm dialog(querys, messenger, parent);
  dialog.OnStatus = std::move(status);
  dialog.SetFieldTypes(types);
  dialog.SetFieldLists(firstFields, secondFields);
  // What the user drew is what the user wants: no key is proposed over it.
  if (drawn.empty())
    dialog.SetKeys(keys);
  else
    dialog.EnterConditions(drawn);
  // False does not mean that nothing changed: the other ways of closing also post the pending
  // rows, so a caller cannot take it as an undo.
  return dialog.exec() == mrOk;
}

// With no keys the drop-down is emptied and hidden, and the join's conditions are left alone.
void TLinkOptionsFrm::SetKeys(const std::vector<TKeyJoin> &keys) {
  // Entry n of KeyCombo stands for FKeys[n], so both are refilled together.
  FKeys = keys;
  KeyCombo->clear();
  for (const TKeyJoin &key : FKeys)
    KeyCombo->addItem(QString::fromStdString(key.Caption));
  KeyCombo->setVisible(FKeys.size() >= 2);
  if (!FKeys.empty()) {
    KeyCombo->setCurrentIndex(0);
    // Called directly because setCurrentIndex does not send activated, the signal this handler is
    // connected to.
    KeyComboChange(0);
  }
}

void TLinkOptionsFrm::KeyComboChange(int index) {
  // Guards the index into FKeys; -1 is what a combo box uses for no selection.
  if (index < 0 || static_cast<std::size_t>(index) >= FKeys.size())
    return;
  EnterConditions(KeyConditions(FKeys[static_cast<std::size_t>(index)]));
}

void TLinkOptionsFrm::EnterConditions(const std::vector<TJoinCondition> &conditions) {
  // An editor still open would later write its old text into one of the new rows. The list type is
  // spelled out because the four pointers are of two different classes, from which the compiler
  // cannot deduce a common one.
  for (TNamedComboDelegate *editor :
       std::initializer_list<TNamedComboDelegate *>{PFieldCombo, OpCombo, CFieldCombo, LinkCombo})
    editor->CommitOpenEditor();
  FQuerys.SetJoinConditions(conditions);
}

void TLinkOptionsFrm::SetFieldLists(const std::vector<std::string> &firstFields,
                                    const std::vector<std::string> &secondFields) {
  // These lists serve two purposes: they are offered in the drop-downs, and Pair looks up in them
  // whether the other relation has a field of the typed name.
  PFieldCombo->SetItems(ToList(firstFields));
  CFieldCombo->SetItems(ToList(secondFields));
}

// Runs once from the constructor and then on each change of VirtualJoins, so it has to cope with a
// closed or empty table: no type is checked, and the hints are blank.
void TLinkOptionsFrm::ShowJoin() {
  const TMemTable &joins = FQuerys.VirtualJoins;
  const bool shown = joins.Active() && !joins.IsEmpty();
  // button returns null for an id that no radio button has, so an unknown type code takes the same
  // path as no join at all.
  QAbstractButton *checked =
      shown ? JoinTypeButtons->button(joins.FieldByName(QuerysFields::JoinType).AsInteger())
            : nullptr;
  if (checked != nullptr) {
    checked->setChecked(true);
  } else if (QAbstractButton *old = JoinTypeButtons->checkedButton()) {
    // An exclusive group keeps one button down; a code without a text shows none.
    JoinTypeButtons->setExclusive(false);
    // Qt refuses to uncheck the checked button of an exclusive group, hence the short switch to
    // non-exclusive around this line.
    old->setChecked(false);
    JoinTypeButtons->setExclusive(true);
  }
  const std::string first = shown ? joins.FieldByName(QuerysFields::Tab1).AsString() : "";
  const std::string second = shown ? joins.FieldByName(QuerysFields::Tab2).AsString() : "";
  const std::string firstText = FQuerys.RelationTextOfAlias(first);
  const std::string secondText = FQuerys.RelationTextOfAlias(second);
  DBEdit1->setText(QString::fromStdString(firstText));
  DBEdit2->setText(QString::fromStdString(secondText));
  // The relation's name alone, unless both sides are the same relation.
  const auto name = [](const std::string &text) { return text.substr(0, text.rfind(' ')); };
  // "CUSTOMER r0" is cut at its last blank to "CUSTOMER". For "EMP r0" and "EMP r1" both names
  // would be "EMP", so the full texts are used and the hints read "all rows of EMP r0" and "all
  // rows of EMP r1". A text without a blank is kept whole.
  const bool same = name(firstText) == name(secondText);
  const std::string firstName = same ? firstText : name(firstText);
  const std::string secondName = same ? secondText : name(secondText);
  // The order follows the join type codes 0 to 3, as in DialogJoinTypes.
  const std::string hints[] = {"matching rows only", "all rows of " + firstName,
                               "all rows of " + secondName, "all rows of both"};
  for (int code = 0; code < 4; ++code)
    JoinTypeHints[code]->setText(shown ? QString::fromStdString(hints[code]) : QString());
}

void TLinkOptionsFrm::SetFieldTypes(const TQueryFieldTypes *types) {
  FTypes = types;
  ShowTypeNote();
  // The cells fetch their colour through FieldCellShown when painted, and a change of types alters
  // no table row, so the repaint has to be asked for.
  LinkFieldsGrid->viewport()->update();
}

// A join holds only the aliases of its two sides. The relation's name is looked up by alias among
// the rows VirtualTables shows, and an alias that is not there gives an empty name.
std::string TLinkOptionsFrm::SideRelation(bool first) const {
  const TMemTable &joins = FQuerys.VirtualJoins;
  if (!joins.Active() || joins.IsEmpty())
    return {};
  const std::string alias =
      joins.FieldByName(first ? QuerysFields::Tab1 : QuerysFields::Tab2).AsString();
  const TMemTable &tables = FQuerys.VirtualTables;
  const int aliasField = tables.FieldByName(QuerysFields::TableAlias).Index();
  const int nameField = tables.FieldByName(QuerysFields::TableName).Index();
  for (int row = 0; row < tables.ViewCount(); ++row)
    if (tables.ValueAt(row, aliasField) == TMemValue{alias}) {
      const TMemValue name = tables.ValueAt(row, nameField);
      if (const auto *text = std::get_if<std::string>(&name))
        return *text;
    }
  return {};
}

std::optional<std::string> TLinkOptionsFrm::SideType(bool first, const std::string &field) const {
  // Covers both a dialog without types and a condition whose field is not filled in yet.
  if (FTypes == nullptr || field.empty())
    return std::nullopt;
  return FTypes->TypeText(SideRelation(first), field);
}

// A condition with only one field filled in is never a mismatch, so a row does not turn red while
// it is still being entered. A row number out of range counts as no mismatch too.
bool TLinkOptionsFrm::Mismatched(int viewRow) const {
  const TMemTable &fields = FQuerys.VirtualJoinFields;
  if (FTypes == nullptr || !fields.Active() || viewRow < 0 || viewRow >= fields.ViewCount())
    return false;
  const auto text = [&](const char *name) {
    // ValueAt reads a given row without moving the current one. A value that is not a string
    // counts as an empty field name.
    const TMemValue value = fields.ValueAt(viewRow, fields.FieldByName(name).Index());
    const auto *field = std::get_if<std::string>(&value);
    return field ? *field : std::string();
  };
  const std::string first = text(QuerysFields::Tab1FieldName);
  const std::string second = text(QuerysFields::Tab2FieldName);
  return !first.empty() && !second.empty() &&
         !FTypes->Comparable(SideRelation(true), first, SideRelation(false), second);
}

QVariant TLinkOptionsFrm::FieldCellShown(bool first, const TMemValue &value, int viewRow,
                                         int role) const {
  if (role == Qt::ToolTipRole) {
    const auto *field = std::get_if<std::string>(&value);
    // An unset field or an unknown type gives no type here, and so an empty variant instead of a
    // tool tip.
    const std::optional<std::string> type = field ? SideType(first, *field) : std::nullopt;
    return type ? QVariant(QString::fromStdString(*field + ": " + *type)) : QVariant();
  }
  // The test is on the whole row and not on the side, which is why both field cells get the
  // colour.
  if (role == Qt::ForegroundRole && Mismatched(viewRow))
    return QColor(176, 0, 0);
  return {};
}

void TLinkOptionsFrm::ShowTypeNote() {
  const TMemTable &fields = FQuerys.VirtualJoinFields;
  QStringList pairs;
  // The aliases read here are for the text only. Mismatched compares by relation name, but two
  // sides of the same relation can be told apart only by alias.
  if (FTypes != nullptr && fields.Active()) {
    const TMemTable &joins = FQuerys.VirtualJoins;
    const std::string firstAlias = joins.Active() && !joins.IsEmpty()
                                       ? joins.FieldByName(QuerysFields::Tab1).AsString()
                                       : std::string();
    const std::string secondAlias = joins.Active() && !joins.IsEmpty()
                                        ? joins.FieldByName(QuerysFields::Tab2).AsString()
                                        : std::string();
    for (int row = 0; row < fields.ViewCount(); ++row) {
      if (!Mismatched(row))
        continue;
      const auto side = [&](bool first) {
        const TMemValue value = fields.ValueAt(
            row,
            fields.FieldByName(first ? QuerysFields::Tab1FieldName : QuerysFields::Tab2FieldName)
                .Index());
        const auto *text = std::get_if<std::string>(&value);
        const std::string field = text ? *text : std::string();
        const std::optional<std::string> type = SideType(first, field);
        // The type in brackets is left out when it is not known, so the field is still named.
        return (first ? firstAlias : secondAlias) + "." + field + (type ? " (" + *type + ")" : "");
      };
      pairs << QString::fromStdString(side(true) + " and " + side(false));
    }
  }
  // All mismatched pairs share one sentence: two of them read "a and b, c and d: these pairs of
  // types cannot be compared", a single one ends in ": these types cannot be compared".
  TypeNote->setText(pairs.isEmpty()
                        ? QString()
                        : pairs.join(QStringLiteral(", ")) +
                              QString::fromLatin1(
                                  pairs.size() == 1 ? ": these types cannot be compared"
                                                    : ": these pairs of types cannot be compared"));
  TypeNote->setVisible(!pairs.isEmpty());
}

void TLinkOptionsFrm::DBRadioGroup1Click(int joinType) {
  FQuerys.EditJoinType(joinType);
}

void TLinkOptionsFrm::Button1Click() {
  // A new condition goes in after the current one, as new rows do on the pages; the
  // conditions join in the order they stand.
  FQuerys.BeginJoinCondition();
  // The keys go to the new condition's first field, not to the button: typing there opens
  // its drop-down.
  const QModelIndex first = LinkFieldsGrid->model()->index(FQuerys.VirtualJoinFields.RecNo(), 0);
  // Moves the selection along with the current cell, clearing the old one, so that exactly the new
  // condition's row is highlighted.
  LinkFieldsGrid->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
  LinkFieldsGrid->setFocus(Qt::OtherFocusReason);
}

void TLinkOptionsFrm::Button2Click() {
  // With nothing to act on the model is not called at all; the reason goes to OnStatus, which may
  // be unset.
  if (!HasRowToActOn(FQuerys.VirtualJoinFields)) {
    if (OnStatus)
      OnStatus("There is no condition to delete");
    return;
  }
  FQuerys.RemoveCurrentRow(FQuerys.VirtualJoinFields);
}

void TLinkOptionsFrm::Pair(const std::string &text, const QStringList &otherFields, bool first) {
  TMemTable &fields = FQuerys.VirtualJoinFields;
  // Nothing happens until the whole text equals a field name on the other side. If that side has
  // CUSTNO, typing "cust" does nothing, while "custno" passes, and it is copied as typed, not in
  // the list's spelling.
  if (text.empty() || !otherFields.contains(QString::fromStdString(text), Qt::CaseInsensitive))
    return;
  // Text the grid loads into an editor arrives here too. A row that is merely being looked at is
  // not being edited and must stay unchanged.
  if (!Editing(fields))
    return;
  const char *otherField = first ? QuerysFields::Tab2FieldName : QuerysFields::Tab1FieldName;
  // A field already chosen on the other side is never overwritten.
  if (!fields.FieldByName(otherField).AsString().empty())
    return;
  // Writing the other side refreshes the whole row in the grid, the open editor too: the
  // editor's own text goes into the row first, or the refresh would blank it.
  const char *ownField = first ? QuerysFields::Tab1FieldName : QuerysFields::Tab2FieldName;
  // Skipped when the row already holds the text, which spares a needless write and refresh.
  if (fields.FieldByName(ownField).AsString() != text)
    FQuerys.EditJoinConditionField(first, text);
  // The first argument picks the side to write: for text typed on the first side, the call above
  // writes the first field and this one the second.
  FQuerys.EditJoinConditionField(!first, text);
}

void TLinkOptionsFrm::PFieldComboChange(const std::string &text) {
  Pair(text, CFieldCombo->ItemList(), true);
}

void TLinkOptionsFrm::CFieldComboChange(const std::string &text) {
  Pair(text, PFieldCombo->ItemList(), false);
}

bool TLinkOptionsFrm::FormCloseQuery() {
  // The open cell's text has to be in the row before the row is posted, or the last thing typed
  // would be missing from what is stored.
  for (TNamedComboDelegate *editor :
       std::initializer_list<TNamedComboDelegate *>{PFieldCombo, OpCombo, CFieldCombo, LinkCombo})
    editor->CommitOpenEditor();
  return Guarded(FMessenger, [this] {
    // The join is posted before its conditions. If posting it fails, the conditions are not tried,
    // and the false result keeps TryClose from closing.
    for (TMemTable *table : {&FQuerys.VirtualJoins, &FQuerys.VirtualJoinFields})
      if (Editing(*table))
        table->Post();
  });
}

void TLinkOptionsFrm::Abort() {
  for (TNamedComboDelegate *editor :
       std::initializer_list<TNamedComboDelegate *>{PFieldCombo, OpCombo, CFieldCombo, LinkCombo})
    editor->CommitOpenEditor();
  // What can be stored is stored as by any other way of closing; a row that cannot be is
  // dropped, so that Abort always closes.
  for (TMemTable *table : {&FQuerys.VirtualJoins, &FQuerys.VirtualJoinFields}) {
    if (!Editing(*table))
      continue;
    // Each table has its own try block, so a join that cannot be posted does not keep the
    // condition from being stored.
    try {
      table->Post();
    } catch (...) {
      // Takes the row out of its edit state, so that no half-entered row is left pending in the
      // model after the dialog is gone.
      table->Cancel();
    }
  }
  // Goes to done directly and not through TryClose, whose query could refuse to close.
  done(mrAbort);
}

// Shared by OK and reject, which differ only in the result they pass. When the query fails the
// dialog simply stays open.
void TLinkOptionsFrm::TryClose(int modalResult) {
  if (FormCloseQuery())
    done(modalResult);
}

void TLinkOptionsFrm::reject() {
  // QDialog sends both Escape and the close box to reject. The base version would close at once
  // without posting, so it is not called; TryClose ends the dialog through done.
  TryClose(mrCancel);
}
