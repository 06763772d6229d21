#pragma once
// A database's values and field names as plain strings, for comparing with
// expected tables in tests.
#include <string>
#include <vector>

#include "store/PersonList.h"

namespace tavir {

using Rows = std::vector<std::vector<std::string>>;

inline Rows rowsOf(const PersonList &db)
{
    Rows out;
    for (RecordPosition pos = db.GetHeadPosition(); pos;) {
        const Person &p = db.GetNext(pos);
        std::vector<std::string> row;
        for (int i = 0; i < p.GetValueCount(); ++i)
            row.push_back(p.GetValue(i));
        out.push_back(row);
    }
    return out;
}

inline std::vector<std::string> namesOf(const PersonList &db)
{
    std::vector<std::string> out;
    for (int i = 0; i < db.GetFieldCount(); ++i)
        out.push_back(db.FieldName(i));
    return out;
}

}  // namespace tavir
