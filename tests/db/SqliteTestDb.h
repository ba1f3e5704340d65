// Builds small SQLite databases for the data-set and data-grid tests, through a connection of its
// own (SQLite's C API) that is closed again before the test opens the file.
#pragma once

#include <string>
#include <vector>

// Runs the statements, in one transaction, on the database file at path (created when missing).
// Fails the calling test with the database's text when one is refused.
void RunSql(const std::string& path, const std::vector<std::string>& statements);

// A table `name` with the integer column id and the text columns of `columns`, holding `rows`
// rows whose cells read "<column><row>" (row counted from 1, id = row).
void MakeTable(const std::string& path, const std::string& name,
               const std::vector<std::string>& columns, int rows);
