#!/usr/bin/env bash
# The engine never includes game or content code; game code never includes content or app.
root=${1:-.}
cd "$root" || exit 1
# (The build enforces this too: each layer compiles against include roots of its own.)
bad=$(grep -rnE '#include [<"](game|content|app)/' engine 2>/dev/null)
bad+=$(grep -rnE '#include [<"](content|app)/' game 2>/dev/null)
bad+=$(grep -rnE '#include [<"]app/' content 2>/dev/null)
if [ -n "$bad" ]; then
  echo "layering violated:"; echo "$bad"; exit 1
fi
# Game and content code reach SDL, GL and Bullet only through the engine.
bad=$(grep -rnE '#include [<"](SDL|epoxy|GL|btBullet|bullet|kiss_fft)' game content 2>/dev/null)
if [ -n "$bad" ]; then
  echo "platform headers outside the engine:"; echo "$bad"; exit 1
fi
echo "layering ok"
