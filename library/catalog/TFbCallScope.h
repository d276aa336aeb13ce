#pragma once
// Internal to the catalog layer: marks a statement call (execute, fetch) as running on
// its connection, so that TFbConnection::Cancel knows there is something to stop. When
// the last running call ends after a cancel was sent, the attachment's cancel request is
// withdrawn: a request that arrived as the call was finishing must not stop the next one.
class TFbConnection;

class TFbCallScope {
public:
  explicit TFbCallScope(TFbConnection &connection);
  ~TFbCallScope();
  TFbCallScope(const TFbCallScope &) = delete;
  TFbCallScope &operator=(const TFbCallScope &) = delete;

private:
  TFbConnection &FConnection;
};
