// Folder cycles: ESLint's import-x/no-cycle finds cycles between files; this
// finds them between folders (a file in auth/ importing frame/ while a file in
// frame/ imports auth/), which ESLint cannot see one file at a time.
module.exports = {
  forbidden: [
    {
      name: 'no-folder-cycle',
      severity: 'error',
      comment: 'Folders import each other one way; break the loop by moving the shared piece down.',
      scope: 'folder',
      from: {},
      to: { circular: true },
    },
  ],
  options: {
    doNotFollow: { path: 'node_modules' },
    // Tests are left out: nothing imports a test, so a test that drives two
    // folders together (a sign-in test using the route guards) closes no loop,
    // while folder scope would count it as its folder importing the other.
    exclude: { path: '(^|/)(node_modules|dist|__tests__)/|\\.test\\.tsx?$' },
    tsPreCompilationDeps: true,
    enhancedResolveOptions: {
      extensions: ['.ts', '.tsx', '.js', '.json'],
    },
  },
};
