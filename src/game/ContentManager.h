#pragma once
// Entry point of the content: creates the resource helper and the database and loads it, once per run.

class Database;

class ContentManager {
public:
  static ContentManager* getInstance();
  // Does not destroy the database.
  static void destroyInstance();

  void init();
  Database* getDatabase() const { return database; }

private:
  ContentManager() = default;
  ~ContentManager() = default;

  Database* database = nullptr;  // not owned
};
