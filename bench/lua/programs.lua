-- The four programs of bench/language.cpp in Lua, to measure the interpreter against on the
-- same machine in the same run. Each exists twice: as a Lua programmer writes it (local
-- variables, a numeric `for` wherever the game code counts), and with every variable a field
-- of a table, as the game's variables are fields of an instance.
-- Runs under Lua 5.4 and under LuaJIT (whose interpreter alone is measured with -joff), so it
-- keeps to what both understand: no integer division, no 5.4-only library functions.
-- Usage: lua5.4 programs.lua RUNS  or  luajit -joff programs.lua RUNS; prints one line per
-- program and variant: "NAME VARIANT MILLISECONDS" (the median CPU time of the runs).

local programs = {}

programs.ForLoopSum = {
  locals = function()
    local s = 0
    for i = 0, 10000000 - 1 do s = s + i end
    return s
  end,
  fields = function()
    local self = {}
    self.s = 0
    self.i = 0
    while self.i < 10000000 do self.s = self.s + self.i; self.i = self.i + 1 end
    return self.s
  end,
  expected = 49999995000000,
}

local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end
local scripts = {}
function scripts.fib(n)
  if n < 2 then return n end
  return scripts.fib(n - 1) + scripts.fib(n - 2)
end
programs.RecursiveFib = {
  locals = function() return fib(27) end,
  fields = function() return scripts.fib(27) end,
  expected = 196418,
}

programs.StringAppend = {
  locals = function()
    local s = ''
    for _ = 1, 20000 do s = s .. 'a' end
    return #s
  end,
  fields = function()
    local self = {}
    self.s = ''
    self.i = 0
    while self.i < 20000 do self.s = self.s .. 'a'; self.i = self.i + 1 end
    return #self.s
  end,
  expected = 20000,
}

programs.ArrayFillAndSum = {
  locals = function()
    local s = 0
    local a = {}
    for _ = 1, 100 do
      -- The game's array starts at index 0, so this one does too.
      for i = 0, 32000 - 1 do a[i] = i end
      for i = 0, 32000 - 1 do s = s + a[i] end
    end
    return s
  end,
  fields = function()
    local self = {}
    self.s = 0
    self.a = {}
    for _ = 1, 100 do
      self.i = 0
      while self.i < 32000 do self.a[self.i] = self.i; self.i = self.i + 1 end
      self.i = 0
      while self.i < 32000 do self.s = self.s + self.a[self.i]; self.i = self.i + 1 end
    end
    return self.s
  end,
  expected = 100 * 511984000,
}

local runs = tonumber(arg[1]) or 5
for _, name in ipairs({ 'ForLoopSum', 'RecursiveFib', 'StringAppend', 'ArrayFillAndSum' }) do
  local program = programs[name]
  for _, variant in ipairs({ 'locals', 'fields' }) do
    local times = {}
    for _ = 1, runs do
      local start = os.clock()
      local result = program[variant]()
      local spent = os.clock() - start
      if result ~= program.expected then
        error(name .. ' ' .. variant .. ' gave ' .. tostring(result))
      end
      times[#times + 1] = spent
    end
    table.sort(times)
    print(string.format('%s %s %.3f', name, variant, times[math.floor((#times + 1) / 2)] * 1000))
  end
end
