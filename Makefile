# The two set-up commands of the README, plus the developer targets.
RELEASE_DIR := build/release
TEST_DIR    := build/sanitize
JOBS        ?= 2

.PHONY: run test build clean

build:
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DSCENGEN_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target scengen

run: build
	./$(RELEASE_DIR)/scengen

test:
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DSCENGEN_SANITIZE=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf build
