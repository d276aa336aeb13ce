#pragma once
// Helpers of the tests that run the builder through ZEPL_ExecuteQBuilder: the sample
// database and a watch for builder windows being shown.
#include <QObject>

#include <string>

namespace buildertest {

// The sample database (examples/sample.sql), created once per test program in its own
// temporary folder.
const std::string &SampleDatabase();

// Counts the builder windows shown while it exists.
class TShowWatch : public QObject {
public:
  TShowWatch();
  ~TShowWatch() override;
  int Shown = 0;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace buildertest
