# The frame tests start the program itself (second instance, first start): build it first.
cmake_language(DEFER CALL add_dependencies test_app pelmora)
