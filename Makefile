# One entry point: make run, make test (plus build, lint, bench).
SHELL := /bin/bash
HOST_BUILD := build/host
JOBS ?= $(shell nproc)

.PHONY: run test build bootstrap build-ts build-host lint test-unit test-service-cluster test-e2e test-host bench clean

run: build
	scripts/run.sh

test: build lint test-unit test-service-cluster test-e2e test-host
	@echo "make test: all suites passed"

bootstrap:
	scripts/bootstrap.sh

build: bootstrap build-ts build-host

build-ts:
	npm run build

build-host: build-ts
	cmake -S host -B $(HOST_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(HOST_BUILD) -j $(JOBS)

lint: bootstrap
	npm run lint
	npm run check:i18n -w ui
	clang-format --dry-run --Werror $$(find host/src host/tests host/tools -name '*.cpp' -o -name '*.h')

test-unit: build
	cd $(HOST_BUILD) && xvfb-run -a -s "-screen 0 1280x800x24 -noreset" ctest --output-on-failure -j $(JOBS)
	npm test -w ui
	npm test -w service

# The service suites again on PostgreSQL + Redis (started and removed by the script), with the
# two-process tests behind a load balancer.
test-service-cluster: build
	scripts/with-pg-redis.sh npm test -w service

test-e2e: build
	cd e2e && npx playwright test --project=browser

test-host: build
	scripts/test-host.sh

bench: build
	scripts/bench.sh

clean:
	rm -rf build ui/dist service/dist contract/dist
