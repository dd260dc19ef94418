#pragma once

#include <gtest/gtest.h>

#include "doctree/namespaces/namespace_table.h"

namespace velka {

// Installs a fresh namespace table as the program's for one test.
class NamespaceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(NamespaceTable::Create(table_), 0);
        g_namespace_table = table_;
    }
    void TearDown() override {
        g_namespace_table = nullptr;
        delete table_;
    }

    NamespaceTable* table_ = nullptr;
};

}  // namespace velka
