import type { QueryClient } from '@tanstack/react-query';
import {
  createRootRouteWithContext,
  createRoute,
  createRouter,
  lazyRouteComponent,
  redirect,
} from '@tanstack/react-router';
import { z } from 'zod';
import {
  bucketListQuery,
  filterListQuery,
  projectListQuery,
  tagValuesQuery,
  workspaceListQuery,
} from '@/lib/query/catalog';
import { bucketLogCountsQuery } from '@/lib/query/counts';
import type { InterfaceStore } from '@/lib/store/store';
import { NotFound } from '@/root/NotFound';
import { RootView } from '@/root/RootView';
import { parseSearch, stringifySearch } from '@/root/search';
import type { PageSession } from '@/root/session';

export interface RouterContext {
  queryClient: QueryClient;
  store: InterfaceStore;
  session: PageSession;
}

const rootSearch = z.object({ workspace: z.string().optional().catch(undefined) });
const filterSearch = z.object({
  edit: z.preprocess((v) => (v === 'true' ? true : v === 'false' ? false : v), z.boolean().optional()).catch(undefined),
});

export const rootRoute = createRootRouteWithContext<RouterContext>()({
  validateSearch: rootSearch,
  beforeLoad: ({ search, context }) => {
    if (search.workspace !== undefined) context.store.setState({ selectedWorkspaceId: search.workspace });
  },
  loader: async ({ context: { queryClient } }) => {
    await queryClient.ensureQueryData(workspaceListQuery());
    await queryClient.ensureQueryData(projectListQuery());
  },
  component: RootView,
  notFoundComponent: NotFound,
});

export const IndexRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: '/',
  beforeLoad: ({ search }) => {
    throw redirect({ to: '/welcome', search });
  },
});

export const WelcomeRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: '/welcome',
  component: lazyRouteComponent(() => import('@/routes/welcome'), 'WelcomeView'),
});

export const SettingsRouteRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: '/settings',
  loader: async ({ context: { queryClient } }) => {
    await Promise.all([
      queryClient.ensureQueryData(workspaceListQuery()),
      queryClient.ensureQueryData(projectListQuery()),
    ]);
  },
  component: lazyRouteComponent(() => import('@/routes/settings/route'), 'SettingsLayout'),
});

export const SettingsIndexRoute = createRoute({
  getParentRoute: () => SettingsRouteRoute,
  path: '/',
  component: lazyRouteComponent(() => import('@/routes/settings/index'), 'SettingsIndexView'),
});

export const SettingsWorkspacesRoute = createRoute({
  getParentRoute: () => SettingsRouteRoute,
  path: '/workspaces',
  component: lazyRouteComponent(() => import('@/routes/settings/workspaces'), 'WorkspacesSettingsView'),
});

export const SettingsProjectsIndexRoute = createRoute({
  getParentRoute: () => SettingsRouteRoute,
  path: '/projects/',
  component: lazyRouteComponent(() => import('@/routes/settings/projects/index'), 'ProjectsSettingsView'),
});

export const SettingsProjectsProjectIdRoute = createRoute({
  getParentRoute: () => SettingsRouteRoute,
  path: '/projects/$projectId',
  loader: async ({ context: { queryClient }, params }) => {
    await queryClient.ensureQueryData(bucketListQuery(params.projectId));
  },
  component: lazyRouteComponent(() => import('@/routes/settings/projects/_projectId'), 'ProjectSettingsView'),
});

export const SettingsAppearanceRoute = createRoute({
  getParentRoute: () => SettingsRouteRoute,
  path: '/appearance',
  component: lazyRouteComponent(() => import('@/routes/settings/appearance'), 'AppearanceSettingsView'),
});

export const SettingsIntegrationsRoute = createRoute({
  getParentRoute: () => SettingsRouteRoute,
  path: '/integrations',
  component: lazyRouteComponent(() => import('@/routes/settings/integrations'), 'IntegrationsSettingsView'),
});

export const SettingsDataRoute = createRoute({
  getParentRoute: () => SettingsRouteRoute,
  path: '/data',
  component: lazyRouteComponent(() => import('@/routes/settings/data'), 'DataSettingsView'),
});

export const SettingsAboutRoute = createRoute({
  getParentRoute: () => SettingsRouteRoute,
  path: '/about',
  component: lazyRouteComponent(() => import('@/routes/settings/about'), 'AboutSettingsView'),
});

export const InspectorLogIdRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: '/inspector/$logId',
  component: lazyRouteComponent(() => import('@/routes/inspector._logId'), 'InspectorView'),
});

export const ProjectProjectIdRouteRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: '/project/$projectId',
  loader: async ({ context: { queryClient }, params: { projectId } }) => {
    await Promise.all([
      queryClient.ensureQueryData(bucketListQuery(projectId)),
      queryClient.ensureQueryData(filterListQuery(projectId)),
      queryClient.ensureQueryData(tagValuesQuery(projectId)),
      queryClient.ensureQueryData(bucketLogCountsQuery(projectId)),
    ]);
  },
  component: lazyRouteComponent(() => import('@/routes/project/_projectId/route'), 'ProjectLayout'),
});

export const ProjectProjectIdIndexRoute = createRoute({
  getParentRoute: () => ProjectProjectIdRouteRoute,
  path: '/',
  component: lazyRouteComponent(() => import('@/routes/project/_projectId/index'), 'ProjectOverviewView'),
});

export const ProjectProjectIdFilterIdRoute = createRoute({
  getParentRoute: () => ProjectProjectIdRouteRoute,
  path: '/$filterId',
  validateSearch: filterSearch,
  component: lazyRouteComponent(() => import('@/routes/project/_projectId/_filterId'), 'FilterView'),
});

export const routeTree = rootRoute.addChildren([
  IndexRoute,
  WelcomeRoute,
  SettingsRouteRoute.addChildren([
    SettingsIndexRoute,
    SettingsWorkspacesRoute,
    SettingsProjectsIndexRoute,
    SettingsProjectsProjectIdRoute,
    SettingsAppearanceRoute,
    SettingsIntegrationsRoute,
    SettingsDataRoute,
    SettingsAboutRoute,
  ]),
  InspectorLogIdRoute,
  ProjectProjectIdRouteRoute.addChildren([ProjectProjectIdIndexRoute, ProjectProjectIdFilterIdRoute]),
]);

export function createAppRouter(context: RouterContext) {
  return createRouter({
    routeTree,
    context,
    notFoundMode: 'fuzzy',
    defaultPreload: false,
    parseSearch,
    stringifySearch,
  });
}

declare module '@tanstack/react-router' {
  interface Register {
    router: ReturnType<typeof createAppRouter>;
  }
}
