#pragma once
// TJoinChoiceFrm: "Join related relations when placed" found more than one way to join
// the relation just placed to one group of boxes (two keys to one box, or keys to two
// boxes that are joined with each other already, which would close a ring of joins). The
// user ticks the joins to make; nothing is joined by one key without the user seeing the
// others.
#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QPushButton;
class QTreeWidget;

// One join the placed relation could make: the key, its field pairs, the box it goes to.
struct TJoinChoice {
  std::string Key;    // the constraint's name
  std::string Fields; // "ORDERS (CUSTNO) → CUSTOMER (CUSTNO)"
  std::string Box;    // "CUSTOMER r2"
  bool Ticked = false;
};

class TJoinChoiceFrm : public QDialog {
  Q_OBJECT
public:
  TJoinChoiceFrm(const std::string &placed, const std::vector<TJoinChoice> &choices,
                 QWidget *parent = nullptr);

  // The dialog for placed ("ORDERS r4"), shown modally: the ticks of choices as the user
  // left them after OK, in their order; nullopt when the user cancelled.
  static std::optional<std::vector<bool>> Execute(const std::string &placed,
                                                  const std::vector<TJoinChoice> &choices,
                                                  QWidget *parent = nullptr);
  // The ticks the list shows now.
  std::vector<bool> Ticks() const;

  // --- Controls; each carries its member's name as object name ---
  QTreeWidget *JoinChoiceList = nullptr; // Key | Fields | Box, one checkable row each
  QPushButton *BitBtn1 = nullptr;        // OK
  QPushButton *BitBtn2 = nullptr;        // Cancel
};
