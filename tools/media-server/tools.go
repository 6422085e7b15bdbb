//go:build tools

// Package mediaserver pins the LiveKit media server that the local stack builds and runs.
// `go build github.com/livekit/livekit-server/cmd/server` inside this module builds it at the
// version go.mod names, with every dependency checked against go.sum.
package mediaserver

import _ "github.com/livekit/livekit-server/cmd/server"
