#pragma once

// Each test class of the model runs from the one test program.
int runReadingRuleTests(int argc, char** argv);
int runNumberRulesTests(int argc, char** argv);
int runDefaultsTests(int argc, char** argv);
int runValidationTests(int argc, char** argv);
int runJsonTextTests(int argc, char** argv);
